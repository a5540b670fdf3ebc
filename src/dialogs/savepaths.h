#pragma once

#include <filesystem>

#include <QString>

class QWidget;

namespace dialogs {

/// The file system path of a path text, in the encoding the file system uses.
std::filesystem::path toFsPath(const QString &path);

/// The target path of a save: `folder` + "/" + `name` + `extension`. The separator is added
/// even when the folder ends with one already (the root folder gives "//name.ext").
QString savePath(const QString &folder, const QString &name, const QString &extension);

/// True when a typed file name would leave the chosen folder or cannot be a file name: it holds
/// "/" or a NUL character.
bool nameLeavesFolder(const QString &name);

/// The name of the program's own file that a save to `path` would replace, or an empty text:
/// the attenuation tables "MUs02.dat" and "MUs05.dat" and the result file "B_SPCTL.temp" of
/// `workingFolder`, the result file where the window keeps it (`resultFileLocation`) and the
/// tables where the calculation finds them (`calc::findDataFile`). Compared by file identity
/// when both exist (so "./MUs05.dat", a link to it or another letter case on a case-insensitive
/// file system are caught) and by canonical folder and exact name otherwise (a new file of that
/// name would be taken for the table).
QString ownFileAt(const QString &path, const QString &workingFolder);

/// Whether a save dialog may write `path`, typed as `name`, asking the user where needed: a name
/// that leaves the folder and a file of the program's own (`ownFileAt`) are refused with a
/// warning on `parent`; a file that exists is replaced only when the user answers Yes. Nothing
/// is written here.
bool mayWriteTo(QWidget *parent, const QString &name, const QString &path,
                const QString &workingFolder);

} // namespace dialogs
