add_library(kestrane_graph STATIC
    palette.cpp
    graphframe.cpp
    plotspectrum.cpp
    cursorreadout.cpp
    recordingsurface.cpp
)
target_include_directories(kestrane_graph PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kestrane_graph PUBLIC kestrane_calc PRIVATE kestrane_flags)
