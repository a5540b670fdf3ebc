#pragma once

#include <filesystem>

#include <QString>

namespace dialogs {

/// The file system path of a path text, in the encoding the file system uses.
std::filesystem::path toFsPath(const QString &path);

/// The target path of a save: `folder` + "/" + `name` + `extension`. The separator is added
/// even when the folder ends with one already (the root folder gives "//name.ext").
QString savePath(const QString &folder, const QString &name, const QString &extension);

/// True when a typed file name would leave the chosen folder or cannot be a file name: it holds
/// "/" or a NUL character.
bool nameLeavesFolder(const QString &name);

} // namespace dialogs
