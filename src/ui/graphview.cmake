# The QImage-backed drawing surface of the graph and the filter list.
target_sources(kestrane_uikit PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/graphview.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/graphview.h)
target_link_libraries(kestrane_uikit PUBLIC kestrane_graph)
set_target_properties(kestrane_uikit PROPERTIES AUTOMOC ON)
