#pragma once

#include <QString>

class QWidget;

namespace dialogs {

class DirList;
class DriveList;
class FileList;

/// The drive, folder and file lists of a save dialog, wired together: choosing a drive opens
/// its root folder in the folder list (a drive that cannot be read is ignored silently: the
/// folder list keeps its folder and the drive list goes back to that folder's drive); every
/// change of folder points the file list at it and re-reads it.
struct FolderLists
{
    DriveList *drives = nullptr; ///< `Drive1`
    DirList *folders = nullptr;  ///< `Dir1`
    FileList *files = nullptr;   ///< `File1`
};

/// Creates the three lists as children of `parent`, named `Drive1`, `Dir1` and `File1`, the
/// file list with `pattern`, all showing `startFolder` (or the current folder of the process
/// when that cannot be listed).
FolderLists makeFolderLists(QWidget *parent, const QString &pattern, const QString &startFolder);

} // namespace dialogs
