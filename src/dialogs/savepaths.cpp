#include "savepaths.h"

#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QList>

#include "datalookup.h"
#include "errortext.h"
#include "messages.h"
#include "resultfile.h"
#include "resultfilelocation.h"

namespace dialogs {

std::filesystem::path toFsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString savePath(const QString &folder, const QString &name, const QString &extension)
{
    return folder + QLatin1Char('/') + name + extension;
}

bool nameLeavesFolder(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QChar(0));
}

namespace {

/// True when a save to `target` would write the file `own`: the same file when both exist, or
/// the same name in the same (canonical) folder.
bool sameFile(const QFileInfo &target, const QString &own)
{
    const QFileInfo ownFile(own);
    std::error_code error;
    if (ownFile.exists() && target.exists() &&
        std::filesystem::equivalent(toFsPath(target.filePath()), toFsPath(own), error)) {
        return true;
    }
    const QString ownFolder = QFileInfo(ownFile.absolutePath()).canonicalFilePath();
    return !ownFolder.isEmpty() && target.fileName() == ownFile.fileName() &&
           QFileInfo(target.absolutePath()).canonicalFilePath() == ownFolder;
}

QString fromFsPath(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

QString ownFileAt(const QString &path, const QString &workingFolder)
{
    const QFileInfo target(path);
    const QString resultName = QString::fromLatin1(calc::kResultFileName);
    // The working folder's own files, the result file where the window keeps it and the
    // tables where the calculation finds them.
    QList<std::pair<QString, QString>> own; // (name shown, path)
    for (const QString &name :
         {QStringLiteral("MUs02.dat"), QStringLiteral("MUs05.dat"), resultName}) {
        own.append({name, workingFolder + QLatin1Char('/') + name});
    }
    own.append({resultName, fromFsPath(resultFileLocation(workingFolder))});
    for (const char *table : {"MUs02.dat", "MUs05.dat"}) {
        try {
            const QString found =
                fromFsPath(calc::findDataFile(table, calc::ErrorKind::TableMissing));
            own.append({QString::fromLatin1(table), found});
        } catch (const calc::CalcError &) {
            // Not found anywhere: the working folder's name is covered above.
        }
    }
    for (const auto &[name, ownPath] : own) {
        if (sameFile(target, ownPath)) {
            return name;
        }
    }
    return {};
}

bool mayWriteTo(QWidget *parent, const QString &name, const QString &path,
                const QString &workingFolder)
{
    if (nameLeavesFolder(name)) {
        widgets::messages().warning(parent, badNameMessage(path));
        return false;
    }
    if (const QString own = ownFileAt(path, workingFolder); !own.isEmpty()) {
        widgets::messages().warning(parent, ownFileMessage(own));
        return false;
    }
    return !QFileInfo::exists(path) || widgets::messages().question(parent, replaceQuestion(path));
}

} // namespace dialogs
