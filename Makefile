# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing (scripts/install-deps), configure and build first.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
KESTRANE_WERROR ?= OFF
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test test-sanitize bench fuzz screenshots format format-check clean data package install
.PHONY: web web-screenshots web-bench

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_WERROR=$(KESTRANE_WERROR)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program finds its tables and material files by bare name in its working folder.
run: build
	@mkdir -p $(BUILD)/run && cp data/*.dat data/*.ele data/*.mix $(BUILD)/run/
	@cd $(BUILD)/run && ../bin/kestrane

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRANE_SANITIZE=ON -DKESTRANE_WERROR=$(KESTRANE_WERROR)
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package $(BUILD)/kestrane_<version>_amd64.deb (CPack).
package: build
	@cd $(BUILD) && cpack -G DEB

# Installs into PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@$(BUILD)/bin/kestrane-bench
	@if [ -d $(BUILD)/python/kestrane ]; then \
		PYTHONPATH=$(BUILD)/python /usr/bin/python3 bench/python_bench.py --data-dir data; fi
	@scripts/bench-sweep $(BUILD)
	@scripts/bench-tube-reuse $(BUILD)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kestrane-fuzzers
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

screenshots: build
	@scripts/screenshots $(BUILD)

data: deps
	@/usr/bin/python3 tools/gen_data.py --out data

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	@clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

# The static page: $(BUILD)/web/index.html works opened from disk and served by any static server.
web: deps
	@scripts/build-web $(BUILD)

# The page at 1280 x 800 and 390 x 844, Japanese and English, into $(BUILD)/screenshots.
web-screenshots: web
	@NODE_PATH=$(BUILD)/web-test/node_modules node web/tools/screenshots.js $(BUILD)/web $(BUILD)/screenshots

# Default and heaviest spectrum in headless Chromium, and the page's load time from disk.
web-bench: web
	@NODE_PATH=$(BUILD)/web-test/node_modules node web/tools/bench.js $(BUILD)/web
