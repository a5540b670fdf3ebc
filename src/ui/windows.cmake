# The start window, the main window and what they are built from.
add_library(kestrane_ui STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/artwork.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/artwork.h
    ${CMAKE_CURRENT_SOURCE_DIR}/calcerrortext.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/calcerrortext.h
    ${CMAKE_CURRENT_SOURCE_DIR}/calculationgate.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/calculationgate.h
    ${CMAKE_CURRENT_SOURCE_DIR}/controls.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/controls.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogwiring.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogwiring.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow.h
    ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow_draw.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow_layout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/startwindow.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/startwindow.h
    ${CMAKE_CURRENT_SOURCE_DIR}/programend.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/programend.h
    ${CMAKE_CURRENT_SOURCE_DIR}/samplegraph.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/samplegraph.h
)
set_target_properties(kestrane_ui PROPERTIES AUTOMOC ON)
target_include_directories(kestrane_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                              # The main window implements the dialogs' link.
                                              ${CMAKE_SOURCE_DIR}/src/dialogs)
target_link_libraries(kestrane_ui PUBLIC kestrane_uikit kestrane_dialogs kestrane_calc kestrane_graph Qt6::Widgets
                                  PRIVATE kestrane_flags)
