#include "savepaths.h"

#include <QFile>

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

} // namespace dialogs
