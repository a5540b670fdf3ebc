/*
 * Creates the three lists and wires a drive choice to the folder list and each folder change to
 * the file and drive lists. It then opens the start folder, which runs that chain once.
 */
#include "folderlists.h"

#include <QDir>

#include "dirlist.h"
#include "drivelist.h"
#include "filelist.h"

namespace dialogs {

FolderLists makeFolderLists(QWidget *parent, const QString &pattern, const QString &startFolder)
{
    FolderLists lists;
    lists.drives = new DriveList(parent);
    lists.drives->setObjectName(QStringLiteral("Drive1"));
    lists.folders = new DirList(parent);
    lists.folders->setObjectName(QStringLiteral("Dir1"));
    lists.files = new FileList(pattern, parent);
    lists.files->setObjectName(QStringLiteral("File1"));

    DriveList *drives = lists.drives;
    DirList *folders = lists.folders;
    FileList *files = lists.files;
    QObject::connect(drives, &DriveList::driveChosen, folders,
                     [drives, folders](const QString &root) {
                         if (!folders->setFolder(root)) {
                             // A drive root that cannot be listed leaves the folder unchanged, so
                             // the combo box is set back to the kept folder's drive.
                             drives->showDriveOf(folders->folder());
                         }
                     });
    QObject::connect(folders, &DirList::folderChanged, files,
                     [drives, files](const QString &folder) {
                         files->setFolder(folder);
                         drives->showDriveOf(folder);
                     });

    if (!folders->setFolder(startFolder)) {
        // Falls back to the process's current folder when the start folder cannot be listed.
        folders->setFolder(QDir::currentPath());
    }
    return lists;
}

} // namespace dialogs
