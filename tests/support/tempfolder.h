#pragma once

#include <filesystem>

#include <QTemporaryDir>

namespace testsupport {

/// The folder of a QTemporaryDir as a std::filesystem path.
inline std::filesystem::path folderOf(const QTemporaryDir &dir)
{
    return std::filesystem::path(dir.path().toStdString());
}

} // namespace testsupport
