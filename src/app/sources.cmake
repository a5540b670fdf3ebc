# The program: QApplication set-up and the start window.
add_executable(kestrane ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(kestrane PRIVATE kestrane_ui kestrane_flags)
