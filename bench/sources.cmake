# kestrane-bench (build/bin/kestrane-bench, run by `make bench`): Google Benchmark over the
# calculation, and over the whole draw into the graph image when the windows are built.
find_package(benchmark REQUIRED)

add_executable(kestrane-bench
    ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bench_calc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/benchfixture.cpp
)
target_link_libraries(kestrane-bench PRIVATE kestrane_calc benchmark::benchmark kestrane_flags)
# The synthetic tables of the tests stand in when the shipped ones are missing.
target_include_directories(kestrane-bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(kestrane-bench PRIVATE KESTRANE_DATA_DIR="${KESTRANE_DATA_DIR}")

if(TARGET kestrane_uikit)
    target_sources(kestrane-bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bench_draw.cpp)
    target_link_libraries(kestrane-bench PRIVATE kestrane_uikit kestrane_graph Qt6::Widgets)
    target_compile_definitions(kestrane-bench PRIVATE KESTRANE_BENCH_DRAW)
endif()
