#pragma once

#include <filesystem>

#include <QStandardPaths>
#include <QString>

#include "datalookup.h"
#include "savepaths.h"

namespace dialogs {

/// The window's place of the spectrum result file for `workingFolder` (empty: the current
/// folder, by bare name): there when it can be written, else in the user's cache folder as
/// QStandardPaths names it. The draw writes it here, the data export reads it back from here
/// and leaving the program deletes it here.
inline std::filesystem::path resultFileLocation(const QString &workingFolder = QString())
{
    return calc::resultFilePath(
        workingFolder.isEmpty() ? std::filesystem::path() : toFsPath(workingFolder),
        toFsPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
}

} // namespace dialogs
