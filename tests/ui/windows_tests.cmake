# Tests of the start and main windows, driven through real mouse and key events.
set(windows_test_support ${CMAKE_CURRENT_LIST_DIR}/formfixture.h)
foreach(name test_form4 test_form2 test_form2_cursor test_form2_calculation test_dialogwiring)
    kestrane_add_test(NAME ${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
                      ${windows_test_support} LIBS kestrane_ui)
endforeach()
add_dependencies(test_dialogwiring kestrane-calc)
