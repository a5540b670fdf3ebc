// The build installed into a prefix (`cmake --install`), as a user has it: every file in its
// GNU place, the menu entry and metadata accepted by their validators, and kestrane-calc run
// from an empty folder giving the build tree's output without being told where the data is.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "privatemount.h"

namespace {

// The prefix the build was installed into, given as a compile definition. Every installed path
// below is built under it.
const QString kPrefix = QStringLiteral(KESTRANE_INSTALL_PREFIX);
// The id used in the file names of the desktop entry, the metainfo and the icons.
const QString kAppId = QStringLiteral("org.kestrane.Kestrane");

struct Run
{
    // Stays -1 when the program did not finish normally; err then names the program, and callers
    // fail on their exit-code check.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs `program` in `folder` and waits for it (bounded).
Run run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run result;
    // Waits at most 60 seconds. On a timeout or an abnormal exit, out stays empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        result.err = "did not finish: " + program.toLocal8Bit();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

/// The shipped data files: the two tables and every material file of data/.
QStringList shippedDataFiles()
{
    // Sorted by name, so the list can compare equal to the installed folder's listing. The ? in
    // MUs0?.dat matches one character, as in MUs02.dat and MUs05.dat.
    return QDir(QStringLiteral(KESTRANE_DATA_DIR))
        .entryList({QStringLiteral("MUs0?.dat"), QStringLiteral("*.ele"), QStringLiteral("*.mix")},
                   QDir::Files, QDir::Name);
}

} // namespace

class TestInstallation final : public QObject
{
    Q_OBJECT

private slots:
    void filesInTheirPlaces();
    void manualPagesRead_data();
    void manualPagesRead();
    void iconBitmaps_data();
    void iconBitmaps();
    void validators_data();
    void validators();
    void versionsAndHelp_data();
    void versionsAndHelp();
    void cliFromAnEmptyFolder_data();
    void cliFromAnEmptyFolder();
    void movedPrefixKeepsFindingItsData();
    void resultFileInTheCacheFromAReadOnlyFolder();
};

void TestInstallation::filesInTheirPlaces()
{
    // Paths under the prefix that must exist as plain files; the data files are added to this list
    // below.
    QStringList expected{QStringLiteral("bin/kestrane"),
                         QStringLiteral("bin/kestrane-calc"),
                         "share/applications/" + kAppId + ".desktop",
                         "share/metainfo/" + kAppId + ".metainfo.xml",
                         "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                         QStringLiteral("share/man/man1/kestrane-calc.1.gz"),
                         QStringLiteral("share/man/man1/kestrane.1.gz"),
                         QStringLiteral("share/doc/kestrane/copyright"),
                         QStringLiteral("share/doc/kestrane/changelog.gz")};
    const QStringList data = shippedDataFiles();
    // Stops a nearly empty data folder from letting the per-file checks pass with little to check.
    QVERIFY(data.contains(QStringLiteral("MUs02.dat")) &&
            data.contains(QStringLiteral("MUs05.dat")) && data.contains(QStringLiteral("Sn.ele")));
    for (const QString &name : data) {
        expected << "share/kestrane/" + name;
    }
    for (const QString &file : expected) {
        QVERIFY2(QFileInfo(kPrefix + '/' + file).isFile(), qPrintable(file));
    }
    QVERIFY(QFileInfo(kPrefix + "/bin/kestrane").isExecutable());
    // The installed data folder must hold exactly the shipped files, no fewer and no more, in the
    // same name order.
    QCOMPARE(QDir(kPrefix + "/share/kestrane").entryList(QDir::Files, QDir::Name), data);

    // gzip decompresses the page in the temp folder. The text must then hold the title header, the
    // build's version and the --filter option written as \-\-filter, the way the page source
    // escapes hyphens.
    const Run page = run(QStringLiteral("gzip"),
                         {QStringLiteral("-dc"), kPrefix + "/share/man/man1/kestrane-calc.1.gz"},
                         QDir::tempPath());
    QCOMPARE(page.exitCode, 0);
    const QByteArray text = page.out;
    QVERIFY(text.contains(".TH KESTRANE-CALC \"1\""));
    QVERIFY(text.contains("kestrane-calc " KESTRANE_VERSION_TEXT));
    QVERIFY(text.contains("\\-\\-filter"));

    // The licence: machine-readable, with the data's origins, and in the AppStream metadata.
    QFile copyright(kPrefix + "/share/doc/kestrane/copyright");
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    const QByteArray terms = copyright.readAll();
    for (const char *part :
         {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n",
          "\nFiles: *\n", "\nLicense: Expat\n", "\nFiles: data/*\n", "xraylib",
          "NIST Standard Reference Database 126"}) {
        // Each fragment must appear verbatim. The newlines around the Files and License lines make
        // them match only as whole lines.
        QVERIFY2(terms.contains(part), part);
    }
    QFile metainfo(kPrefix + "/share/metainfo/" + kAppId + ".metainfo.xml");
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    QVERIFY(metainfo.readAll().contains("<project_license>MIT</project_license>"));
}

void TestInstallation::manualPagesRead_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");

    QTest::newRow("kestrane") << "kestrane.1.gz"
                              << "kestrane - diagnostic X-ray tube spectra";
    QTest::newRow("kestrane-calc") << "kestrane-calc.1.gz"
                                   << "kestrane-calc - diagnostic X-ray tube spectra";
}

void TestInstallation::manualPagesRead()
{
    QFETCH(QString, page);
    QFETCH(QString, heading);
    // Skipped when man is absent, whereas a missing validator fails the validators test.
    if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty()) {
        QSKIP("man is not installed");
    }
    QProcess man;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width of 80 columns keeps the rendered text, and so the heading match, the same
    // whatever terminal runs the test.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    man.setProcessEnvironment(environment);
    // --warnings makes man report formatting problems on stderr, which must stay empty. -l reads
    // the given file instead of searching the manual path.
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                      kPrefix + QStringLiteral("/share/man/man1/") + page});
    QVERIFY(man.waitForFinished(60000));
    const QString text = QString::fromUtf8(man.readAllStandardOutput());
    const QString warnings = QString::fromUtf8(man.readAllStandardError());
    QCOMPARE(man.exitCode(), 0);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    // simplified folds line breaks and padding into single spaces, so the heading matches however
    // the page wrapped it.
    QVERIFY2(text.simplified().contains(heading), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral(KESTRANE_VERSION_TEXT)));
    // The examples run as printed on an installed copy: no --data-dir of the source tree, and no
    // two commands run together on one line.
    QVERIFY2(!text.contains(QStringLiteral("--data-dir data")), qPrintable(text));
    // Catches runs.csv followed, with only whitespace between, by another kestrane-calc command.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("runs\\.csv\\s+kestrane-calc"))),
             qPrintable(text));
}

void TestInstallation::iconBitmaps_data()
{
    QTest::addColumn<int>("size");

    for (int size : {48, 64, 128, 256}) {
        QTest::newRow(qPrintable(QString::number(size))) << size;
    }
}

void TestInstallation::iconBitmaps()
{
    QFETCH(int, size);
    const QString path = QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                             .arg(kPrefix)
                             .arg(size)
                             .arg(kAppId);
    // A missing or unreadable file gives a null image, and the check reports its path.
    const QImage icon(path, "PNG");
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not blank: the corner is transparent, the middle is not.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

void TestInstallation::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("desktop entry")
        << "desktop-file-validate"
        << QStringList{kPrefix + "/share/applications/" + kAppId + ".desktop"};
    QTest::newRow("AppStream metadata")
        << "appstreamcli"
        << QStringList{"validate", "--no-net",
                       kPrefix + "/share/metainfo/" + kAppId + ".metainfo.xml"};
}

void TestInstallation::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // A missing validator fails the test instead of skipping it.
    QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(),
             qPrintable(program + " is needed (scripts/install-deps installs it)"));
    const Run result = run(program, arguments, QDir::tempPath());
    // On failure the message shows both output streams.
    QVERIFY2(result.exitCode == 0, (result.out + result.err).constData());
    // desktop-file-validate passes with warnings; none is wanted.
    QVERIFY2(!result.out.contains("error") && !result.out.contains("warning"),
             result.out.constData());
}

void TestInstallation::versionsAndHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");

    // --version output is compared whole, trailing newline included. For --help, the output only
    // needs to mention the given option and --help itself.
    QTest::newRow("kestrane --version")
        << "kestrane"
        << "--version" << QByteArray("kestrane " KESTRANE_VERSION_TEXT "\n");
    QTest::newRow("kestrane-calc --version")
        << "kestrane-calc"
        << "--version" << QByteArray("kestrane-calc " KESTRANE_VERSION_TEXT "\n");
    QTest::newRow("kestrane --help") << "kestrane"
                                     << "--help" << QByteArray("--version");
    QTest::newRow("kestrane-calc --help") << "kestrane-calc"
                                          << "--help" << QByteArray("--filter");
}

void TestInstallation::versionsAndHelp()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    // No display: text-only requests must not need one.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are removed, so the programs run with no display set up through them.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(kPrefix + "/bin/" + program, {option});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    if (option == "--version") {
        QCOMPARE(out, expected);
    } else {
        QVERIFY2(out.contains(expected) && out.contains("--help"), out.constData());
    }
}

void TestInstallation::cliFromAnEmptyFolder_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("defaults") << QStringList{};
    QTest::newRow("element filter by bare name") << QStringList{"--filter", "Sn.ele:0.1"};
    QTest::newRow("0.2 keV, single-phase, two filters, exposure") << QStringList{
        "--width",  "0.2",          "--waveform", "1p",          "--kv",       "80",
        "--filter", "Water.mix:10", "--filter",   "Cu.ele:0.05", "--quantity", "exposure"};
    QTest::newRow("1.0 keV, energy fluence as json")
        << QStringList{"--width", "1.0", "--quantity", "energy", "--format", "json"};
}

void TestInstallation::cliFromAnEmptyFolder()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());

    // The installed program runs in an empty folder with no --data-dir, and the built one runs
    // with --data-dir set to the source data. Both must print the same bytes, so the installed
    // copy has to find its data on its own.
    const Run installed = run(kPrefix + "/bin/kestrane-calc", arguments, empty.path());
    QVERIFY2(installed.exitCode == 0, installed.err.constData());
    const Run built = run(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
                          arguments + QStringList{"--data-dir", KESTRANE_DATA_DIR}, empty.path());
    QVERIFY2(built.exitCode == 0, built.err.constData());
    // More than 1000 bytes rules out two outputs that are equal only because both are empty or
    // short.
    QVERIFY(installed.out.size() > 1000);
    QCOMPARE(installed.out, built.out);
    QVERIFY(installed.err.isEmpty());
    // The working folder must still be empty afterwards: neither run may leave a file where it was
    // started.
    QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestInstallation::movedPrefixKeepsFindingItsData()
{
    // Only the program and two data files are copied into a fresh opt/bin and opt/share/kestrane
    // layout. The run below must succeed with just these, from the copy's own place.
    QTemporaryDir moved;
    QVERIFY(moved.isValid());
    QVERIFY(QDir().mkpath(moved.filePath("opt/bin")));
    QVERIFY(QDir().mkpath(moved.filePath("opt/share/kestrane")));
    QVERIFY(QFile::copy(kPrefix + "/bin/kestrane-calc", moved.filePath("opt/bin/kestrane-calc")));
    for (const QString &name : {QStringLiteral("MUs05.dat"), QStringLiteral("Sn.ele")}) {
        QVERIFY(QFile::copy(kPrefix + "/share/kestrane/" + name,
                            moved.filePath("opt/share/kestrane/" + name)));
    }
    QVERIFY(QDir().mkpath(moved.filePath("work")));
    const QStringList arguments{"--filter", "Sn.ele:0.2"};
    const Run fromMoved =
        run(moved.filePath("opt/bin/kestrane-calc"), arguments, moved.filePath("work"));
    QVERIFY2(fromMoved.exitCode == 0, fromMoved.err.constData());
    const Run fromPrefix = run(kPrefix + "/bin/kestrane-calc", arguments, moved.filePath("work"));
    QCOMPARE(fromMoved.out, fromPrefix.out);

    // Without its data folder the program says where it looked.
    QVERIFY(QDir(moved.filePath("opt/share/kestrane")).removeRecursively());
    const Run lost = run(moved.filePath("opt/bin/kestrane-calc"), {}, moved.filePath("work"));
    // After its data folder is removed, the moved copy must exit with 1. Its message starts with
    // the missing MUs05.dat and the working folder, and it must also name the moved data folder.
    QCOMPARE(lost.exitCode, 1);
    QVERIFY2(lost.err.startsWith("kestrane-calc: MUs05.dat: not found in the working folder"),
             lost.err.constData());
    // encodeName gives the path as the bytes that stderr carries.
    QVERIFY2(lost.err.contains(QFile::encodeName(moved.filePath("opt/share/kestrane"))),
             lost.err.constData());
}

void TestInstallation::resultFileInTheCacheFromAReadOnlyFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The working folder is mounted read-only, and the result file must then turn up under the
    // cache folder instead.
    const testsupport::PrivateMount readOnly(dir.filePath("ro"),
                                             testsupport::PrivateMount::State::ReadOnly, {});
    // Skipped, with the mount's own reason, when the mount could not be set up.
    if (!readOnly.failure().isEmpty()) {
        QSKIP(qPrintable(readOnly.failure()));
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_CACHE_HOME points into the temporary folder, so the result lands where the test can read
    // it and is removed along with it.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath("cache"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.filePath("ro"));
    process.start(kPrefix + "/bin/kestrane-calc", {"--result-file", "--kv", "60"});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QFile result(dir.filePath("cache/kestrane/B_SPCTL.temp"));
    QVERIFY(result.open(QIODevice::ReadOnly));
    // The file must start with the bytes 0000.5 followed by a comma and a space.
    QVERIFY(result.readAll().startsWith("0000.5, "));
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "test_installation.moc"
