# Tests of the start and main windows, driven through real mouse and key events.
set(windows_test_support ${CMAKE_CURRENT_LIST_DIR}/windowfixture.h)
foreach(name test_startwindow test_mainwindow test_mainwindow_cursor test_mainwindow_calculation test_dialogwiring)
    kestrane_add_test(NAME ${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
                      ${windows_test_support} LIBS kestrane_ui)
endforeach()
add_dependencies(test_dialogwiring kestrane-calc)
