# libFuzzer targets for the readers and number helpers. Built only with KESTRANE_FUZZ=ON and clang;
# `make fuzz` builds them (target kestrane-fuzzers) and runs each for a bounded time.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTRANE_FUZZ needs clang with libFuzzer: configure with CXX=clang++")
endif()

# Every library the fuzzers link is instrumented for coverage and checked by ASan and UBSan; any
# undefined behaviour stops the run as a crash.
target_compile_options(kestrane_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                -fno-sanitize-recover=undefined
                                                -fno-omit-frame-pointer -g)
target_link_options(kestrane_flags INTERFACE -fsanitize=address,undefined)

set(kestrane_fuzz_targets
    attenuation_table
    material_file
    result_file
    leading_number
    number_format
)

add_custom_target(kestrane-fuzzers)
foreach(name IN LISTS kestrane_fuzz_targets)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${name}.cpp)
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(fuzz_${name} PRIVATE kestrane_calc kestrane_flags)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(kestrane-fuzzers fuzz_${name})
endforeach()
