# The QImage-backed drawing surface.
kestrane_add_test(NAME test_graphview SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_graphview.cpp
                  LIBS kestrane_uikit kestrane_graph)
