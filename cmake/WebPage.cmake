# The static page (`make web`): built by emscripten in its own build folder through
# scripts/build-web, as part of the normal build when emscripten is installed. Never in the
# sanitizer build, which has no use for it.
find_program(KESTRANE_EMCMAKE emcmake)
if(KESTRANE_EMCMAKE AND NOT KESTRANE_SANITIZE)
    add_custom_target(kestrane_web_page ALL
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-web ${CMAKE_BINARY_DIR}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Building the static page (emscripten) into ${CMAKE_BINARY_DIR}/web"
        USES_TERMINAL)
endif()
