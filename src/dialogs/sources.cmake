# The material filter dialog, the spectrum data export and the graph image export, with the
# drive, folder and file lists they share.
add_library(kestrane_dialogs STATIC
    mainwindowlink.h
    folderlisting.cpp
    folderlisting.h
    drivelist.cpp
    drivelist.h
    dirlist.cpp
    dirlist.h
    folderlists.cpp
    folderlists.h
    filelist.cpp
    filelist.h
    dialogparts.cpp
    dialogparts.h
    errortext.cpp
    errortext.h
    exporttable.cpp
    exporttable.h
    arrowicon.cpp
    arrowicon.h
    materialfilterdialog.cpp
    materialfilterdialog.h
    dataexportdialog.cpp
    dataexportdialog.h
    imageexportdialog.cpp
    imageexportdialog.h
)
set_target_properties(kestrane_dialogs PROPERTIES AUTOMOC ON)
target_include_directories(kestrane_dialogs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kestrane_dialogs PUBLIC kestrane_uikit kestrane_calc kestrane_graph Qt6::Widgets
                                       PRIVATE kestrane_flags)
