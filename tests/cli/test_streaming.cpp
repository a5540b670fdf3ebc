#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "clirun.h"
#include "tempfolder.h"

namespace {

/// What a shell line around kestrane-calc gave: `calc` in `line` stands for the program.
struct ShellRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ShellRun shell(const QString &folder, const QString &line)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("calc", QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"));
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", line});
    if (!p.waitForFinished(120000)) {
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

/// kestrane-calc's output as a stream: every write checked, memory that does not grow with the
/// number of conditions, a progress line on a terminal.
class TestStreaming final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullDeviceIsAFailure_data();
    void fullDeviceIsAFailure();
    void fileSizeLimitIsAFailure();
    void manyConditionsInBoundedMemory();
    void progressLineOnATerminalOnly();

private:
    QTemporaryDir m_dir;
};

void TestStreaming::initTestCase()
{
    testsupport::writeCliFolder(testsupport::folderOf(m_dir));
}

void TestStreaming::fullDeviceIsAFailure_data()
{
    QTest::addColumn<QString>("args");
    for (const char *format :
         {"csv", "json", "table", "quality", "mcnp", "egsnrc", "geant4", "phits"}) {
        QTest::addRow("one spectrum, %s", format) << QString("--format %1").arg(format);
    }
    for (const char *format : {"csv", "json", "table", "quality"}) {
        QTest::addRow("a sweep, %s", format) << QString("--kv 40:150:10 --format %1").arg(format);
    }
    QTest::addRow("a conditions file") << "--conditions rows.csv --format quality";
}

void TestStreaming::fullDeviceIsAFailure()
{
    QFETCH(QString, args);
    testsupport::writeText(testsupport::folderOf(m_dir) / "rows.csv", "kv\n60\n80\n");
    const ShellRun r = shell(m_dir.path(), "\"$calc\" --data-dir . " + args + " > /dev/full");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err,
             QByteArray("kestrane-calc: cannot write the output: No space left on device\n"));
}

void TestStreaming::fileSizeLimitIsAFailure()
{
    // A file system that fills up part way through a sweep, as a limit on the file's size: the
    // run ends with exit 1 and one line naming the cause, whatever it had written.
    const ShellRun r =
        shell(m_dir.path(), "ulimit -f 64; \"$calc\" --data-dir . --kv 30:150:1 > sweep.csv");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QByteArray("kestrane-calc: cannot write the output: File too large\n"));
    // The limit is in blocks of 512 or 1024 bytes, as the shell counts them.
    const qint64 size = QFileInfo(m_dir.filePath("sweep.csv")).size();
    QVERIFY2(size >= 32 * 1024 && size <= 64 * 1024, qPrintable(QString::number(size)));
}

void TestStreaming::manyConditionsInBoundedMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves terabytes of shadow memory: no address-space limit fits it");
#endif
    // 10,000 spectra in csv are 120 MB of text: held whole they need more than the 250 MB of
    // address space allowed here, streamed block by block they fit.
    const ShellRun r = shell(m_dir.path(), "ulimit -v 250000; \"$calc\" --data-dir . --kv 60 "
                                           "--al 0:9.999:0.001 | tail -n 1; exit $?");
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith("60,12,2.5,9.999,0,cp,0.5,,150.0,"), r.out.constData());
    const ShellRun count = shell(m_dir.path(), "ulimit -v 250000; \"$calc\" --data-dir . --kv 60 "
                                               "--al 0:9.999:0.001 | wc -l");
    QCOMPARE(count.out.trimmed(), QByteArray("3000001"));
}

void TestStreaming::progressLineOnATerminalOnly()
{
    // script(1) gives the program a terminal; its standard output goes to a file.
    const ShellRun terminal =
        shell(m_dir.path(), "script -qec '\"$calc\" --data-dir . --kv 30:150:1 --format quality "
                            "> quality.csv' /dev/null");
    QCOMPARE(terminal.exitCode, 0);
    QVERIFY2(terminal.out.contains("121 of 121 conditions"), terminal.out.constData());
    const ShellRun piped =
        shell(m_dir.path(), "\"$calc\" --data-dir . --kv 30:150:1 --format quality > q.csv");
    QCOMPARE(piped.exitCode, 0);
    QVERIFY(piped.err.isEmpty());
    QFile plain(m_dir.filePath("q.csv"));
    QFile shown(m_dir.filePath("quality.csv"));
    QVERIFY(plain.open(QIODevice::ReadOnly) && shown.open(QIODevice::ReadOnly));
    QCOMPARE(shown.readAll(), plain.readAll());
}

QTEST_APPLESS_MAIN(TestStreaming)
#include "test_streaming.moc"
