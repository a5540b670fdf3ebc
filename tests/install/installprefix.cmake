# cmake -DBUILD=<build folder> -DPREFIX=<prefix> -P installprefix.cmake
# Installs the build into an emptied prefix, as `cmake --install` does for a user.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed")
endif()
