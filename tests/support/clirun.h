#pragma once

#include <filesystem>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "tablefixture.h"

namespace testsupport {

/// What one run of kestrane-calc printed and how it ended; exit code -1 when it did not finish.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

/// A small tin material file: four records, enough to span the tables' energies.
inline const char *const kTinMaterial =
    "錫 (Sn)\n7.31\n4\n0.001, 1, 2, 3000, 0, 0\n0.0292, 0.5, 0.1, 60, 0, 0\n"
    "0.0292, 0.5, 0.1, 300, 0, 0\n0.2, 0.1, 0.1, 1, 0, 0\n";

/// A working folder for kestrane-calc: the synthetic tables and the tin file as "Sn.ele".
inline void writeCliFolder(const std::filesystem::path &dir)
{
    writeSyntheticTables(dir);
    writeText(dir / "Sn.ele", kTinMaterial);
}

/// Runs the build's kestrane-calc with `args` in `workingFolder` (one minute at most).
inline CliRun runCalc(const QString &workingFolder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"), args);
    if (!p.waitForFinished(60000)) {
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace testsupport
