#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dialogs {

/// One row of a folder list: the folders from the root down to the current folder, each one
/// level deeper than the one before, then the current folder's subfolders one level deeper still.
struct FolderRow
{
    QString path;      ///< absolute, clean path the row opens
    QString label;     ///< text shown: "/" for the root, otherwise the folder's own name
    int depth = 0;     ///< indentation level, 0 for the root
    bool open = false; ///< true for the root-to-current chain, false for a subfolder

    friend bool operator==(const FolderRow &, const FolderRow &) = default;
};

/// The absolute, clean form of `folder` ("/a/b/../c/" -> "/a/c"); "/" stays "/".
QString normalFolder(const QString &folder);

/// True when `folder` is an existing folder whose entries can be read.
bool isListableFolder(const QString &folder);

/// The rows of the folder list for `folder` (which must be listable): root first, then each
/// ancestor, the folder itself, then its visible subfolders sorted by name without regard to
/// letter case.
QList<FolderRow> folderRows(const QString &folder);

/// The name patterns of a file list pattern: "*.csv;*.dat" -> {"*.csv", "*.dat"}; blanks around
/// each part and empty parts are dropped.
QStringList patternParts(const QString &pattern);

/// The visible regular files (or links to them) of `folder` whose names match one of the
/// patterns, without regard to letter case ("A.BMP" matches "*.bmp"), sorted by name without
/// regard to letter case. An unreadable or missing folder gives an empty list.
QStringList matchingFiles(const QString &folder, const QString &pattern);

/// The drives of this system: "/" first, then the root folders of the other mounted volumes
/// that are ready and are folders, sorted. Volumes that cannot be read are left out.
QStringList mountedDrives();

/// The drive of `folder` among `drives`: the longest one that is `folder` itself or one of its
/// ancestors; "/" when none is.
QString driveOf(const QString &folder, const QStringList &drives);

} // namespace dialogs
