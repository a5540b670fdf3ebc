/*
 * Reads the file system for the dialogs' three lists. Paths are made absolute and clean, and
 * folder rows are built as the root-to-current chain followed by the sorted subfolders. File names
 * are filtered by semicolon-separated patterns, and the mounted volumes give the drive roots, with
 * "/" first. driveOf matches a folder to the longest drive root that contains it. Every sort here
 * is case-insensitive, with a case-sensitive tie-break.
 */
#include "folderlisting.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace dialogs {

namespace {

const QString kRoot = QStringLiteral("/");

bool lessIgnoringCase(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // Names equal without case, such as "a" and "A", are ordered case-sensitively, so the result
    // does not depend on the order of directory entries.
    return folded != 0 ? folded < 0 : a < b;
}

bool isInside(const QString &folder, const QString &drive)
{
    // Requiring "/" after the drive stops a folder "/mnt/ab" from counting as inside the drive
    // "/mnt/a".
    return drive == kRoot || folder == drive || folder.startsWith(drive + kRoot);
}

} // namespace

QString normalFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isListableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QList<FolderRow> folderRows(const QString &folder)
{
    const QString current = normalFolder(folder);
    QList<FolderRow> rows;
    rows.append({kRoot, kRoot, 0, true});
    const QStringList parts = current.split(kRoot, Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += kRoot + part;
        // The depth is the row count before appending: root 0, "/home" 1, "/home/user" 2.
        rows.append({path, part, static_cast<int>(rows.size()), true});
    }
    const int subDepth = static_cast<int>(rows.size());
    QStringList subfolders = QDir(current).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subfolders.begin(), subfolders.end(), lessIgnoringCase);
    // Avoids a double slash when the current folder is the root itself.
    const QString prefix = current == kRoot ? current : current + kRoot;
    for (const QString &name : subfolders) {
        rows.append({prefix + name, name, subDepth, false});
    }
    return rows;
}

QStringList patternParts(const QString &pattern)
{
    QStringList parts;
    for (const QString &part : pattern.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty()) {
            parts.append(trimmed);
        }
    }
    return parts;
}

QStringList matchingFiles(const QString &folder, const QString &pattern)
{
    if (!isListableFolder(folder)) {
        return {};
    }
    // Without QDir::CaseSensitive the name filters match regardless of letter case.
    QStringList names = QDir(folder).entryList(patternParts(pattern), QDir::Files);
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

QStringList mountedDrives()
{
    QStringList drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = normalFolder(volume.rootPath());
        // The root volume is skipped here and prepended after sorting, so "/" is always first and
        // appears only once.
        if (volume.isValid() && volume.isReady() && root != kRoot && isListableFolder(root) &&
            !drives.contains(root)) {
            drives.append(root);
        }
    }
    std::sort(drives.begin(), drives.end());
    drives.prepend(kRoot);
    return drives;
}

QString driveOf(const QString &folder, const QStringList &drives)
{
    const QString path = normalFolder(folder);
    QString best = kRoot;
    for (const QString &drive : drives) {
        if (isInside(path, drive) && drive.size() > best.size()) {
            best = drive;
        }
    }
    return best;
}

} // namespace dialogs
