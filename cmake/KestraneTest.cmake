# kestrane_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable per test class, run offscreen in UTF-8, from its own build folder.
function(kestrane_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test kestrane_flags)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_definitions(${T_NAME} PRIVATE KESTRANE_DATA_DIR="${KESTRANE_DATA_DIR}"
                                                 KESTRANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                                 KESTRANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    # The XDG data and cache folders point into the build folder, so a Kestrane installed on
    # the machine (/usr/share/kestrane, ~/.local/share/kestrane) never answers a lookup.
    # The offscreen screen is 1280 x 1024, as the end-to-end tests' X server: the windows open
    # at their design size (a smaller screen makes them scroll).
    set(environment "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/offscreen-screen.json;LANG=C.UTF-8;QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=96"
        "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-xdg/data" "XDG_DATA_DIRS=${CMAKE_BINARY_DIR}/test-xdg/data-dirs"
        "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-xdg/cache")
    if(KESTRANE_SANITIZE)
        # Leaks end the test; undefined behaviour stops it with a stack trace.
        list(APPEND environment
            "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
endfunction()
