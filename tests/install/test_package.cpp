// The Debian package that `make package` builds (CPack's DEB generator): its name, the files it
// installs and the fields dpkg and apt read.

#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kPackage =
    QStringLiteral(KESTRANE_PACKAGE_DIR "/kestrane_" KESTRANE_VERSION_TEXT "_amd64.deb");

/// The standard output of `dpkg-deb <option> <package>`.
QByteArray dpkgDeb(const QString &option)
{
    QProcess process;
    process.start(QStringLiteral("dpkg-deb"), {option, kPackage});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput();
}

/// Installs the package with apt-get, imports the Python module as root from a folder without
/// data, removes the package again and prints what it left behind, all under one lock that other
/// installations of the package on this machine take too. The lines it prints: "compiled N"
/// (byte-compiled files after installation), "imported" once the import worked, "left PATH" for
/// each file or folder of the package still there after removal; "installed before" alone when
/// the machine already had the package (it is then left alone).
const char *const kInstallAndRemove = R"sh(
set -e
deb=$1
module=/usr/lib/python3/dist-packages/kestrane
if dpkg-query -W -f='${Status}' kestrane 2>/dev/null | grep -q 'ok installed'; then
    echo "installed before"
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >&2
echo "compiled $(find "$module" -name '*.pyc' | wc -l)"
cd /
if env -i PATH=/usr/bin:/bin /usr/bin/python3 -c 'import kestrane; kestrane.spectrum(kv=80)' >&2
then
    echo imported
fi
apt-get remove -y -q -o DPkg::Lock::Timeout=300 kestrane >&2
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | while read -r path; do
    case "$path" in
    */kestrane* | */org.kestrane.*) if [ -e "$path" ]; then echo "left $path"; fi ;;
    esac
done
if [ -e "$module" ]; then echo "left $module"; fi
)sh";

/// The value of `field` in a control file's text ("Name: value"), empty when absent.
QString field(const QByteArray &control, const QString &name)
{
    for (const QByteArray &line : control.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(name + QStringLiteral(": "))) {
            return text.mid(name.size() + 2);
        }
    }
    return {};
}

} // namespace

class TestPackage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contents_data();
    void contents();
    void everyMaterialFile();
    void fields_data();
    void fields();
    void dependencies_data();
    void dependencies();
    void lintianFindsNothing();
    void removalLeavesNothing();

private:
    QByteArray m_contents;
    QByteArray m_control;
};

void TestPackage::initTestCase()
{
    QVERIFY2(QFile::exists(kPackage), qPrintable(kPackage));
    m_contents = dpkgDeb(QStringLiteral("-c"));
    m_control = dpkgDeb(QStringLiteral("-I"));
    QVERIFY(!m_contents.isEmpty());
    QVERIFY(!m_control.isEmpty());
}

void TestPackage::contents_data()
{
    QTest::addColumn<QString>("path");

    const QString id = QStringLiteral("org.kestrane.Kestrane");
    QTest::newRow("window") << "./usr/bin/kestrane";
    QTest::newRow("command line") << "./usr/bin/kestrane-calc";
    QTest::newRow("0.2 keV table") << "./usr/share/kestrane/MUs02.dat";
    QTest::newRow("0.5 keV table") << "./usr/share/kestrane/MUs05.dat";
    QTest::newRow("desktop entry") << "./usr/share/applications/" + id + ".desktop";
    QTest::newRow("metainfo") << "./usr/share/metainfo/" + id + ".metainfo.xml";
    QTest::newRow("icon drawing") << "./usr/share/icons/hicolor/scalable/apps/" + id + ".svg";
    for (int size : {48, 64, 128, 256}) {
        QTest::newRow(qPrintable(QStringLiteral("icon %1 px").arg(size)))
            << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
    }
    QTest::newRow("manual page") << "./usr/share/man/man1/kestrane-calc.1.gz";
    QTest::newRow("manual page of the window") << "./usr/share/man/man1/kestrane.1.gz";
    QTest::newRow("copyright") << "./usr/share/doc/kestrane/copyright";
    QTest::newRow("changelog") << "./usr/share/doc/kestrane/changelog.gz";
    QTest::newRow("Python module") << "./usr/lib/python3/dist-packages/kestrane/__init__.py";
}

void TestPackage::contents()
{
    QFETCH(QString, path);
    // dpkg-deb -c lists "mode owner size date time path" per entry.
    QVERIFY2(m_contents.contains(" " + path.toUtf8() + "\n"), qPrintable(path));
}

void TestPackage::everyMaterialFile()
{
    const QStringList materials =
        QDir(QStringLiteral(KESTRANE_DATA_DIR))
            .entryList({QStringLiteral("*.ele"), QStringLiteral("*.mix")}, QDir::Files);
    QVERIFY(materials.size() > 10);
    for (const QString &name : materials) {
        QVERIFY2(m_contents.contains(" ./usr/share/kestrane/" + name.toUtf8() + "\n"),
                 qPrintable(name));
    }
    // Nothing of the build or the tests comes along.
    QVERIFY(!m_contents.contains("/tests/"));
    QVERIFY(!m_contents.contains("test_"));
    QVERIFY(!m_contents.contains("kestrane-bench"));
}

void TestPackage::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("package") << "Package"
                             << "kestrane";
    QTest::newRow("version") << "Version" << KESTRANE_VERSION_TEXT;
    QTest::newRow("architecture") << "Architecture"
                                  << "amd64";
    QTest::newRow("section") << "Section"
                             << "science";
    QTest::newRow("maintainer") << "Maintainer"
                                << "Kestrane developers <kestrane@example.org>";
    QTest::newRow("description") << "Description"
                                 << "diagnostic X-ray tube spectra by Tucker's formula";
}

void TestPackage::fields()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(field(m_control, name), expected);
    if (name == "Description") {
        QVERIFY(m_control.contains(" Kestrane computes and plots the photon spectrum"));
    }
}

void TestPackage::dependencies_data()
{
    QTest::addColumn<QString>("package");

    // The fonts the windows are laid out with, and Qt's X11 platform plugin.
    for (const char *name : {"fonts-ipaexfont-gothic", "fonts-motoya-l-maruberi",
                             "fonts-liberation", "fonts-texgyre", "qt6-qpa-plugins"}) {
        QTest::newRow(name) << name;
    }
    // Found by dpkg-shlibdeps in the programs.
    for (const char *name : {"libc6", "libstdc++6", "libqt6core6", "libqt6widgets6"}) {
        QTest::newRow(name) << name;
    }
}

void TestPackage::dependencies()
{
    QFETCH(QString, package);
    const QStringList depends = field(m_control, QStringLiteral("Depends")).split(", ");
    const bool named = std::any_of(depends.begin(), depends.end(), [&](const QString &entry) {
        return entry == package || entry.startsWith(package + QStringLiteral(" ("));
    });
    QVERIFY2(named, qPrintable(depends.join(" | ")));
}

void TestPackage::lintianFindsNothing()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty()) {
        QSKIP("lintian is not installed (scripts/install-deps installs it)");
    }
    QProcess process;
    process.start(lintian, {kPackage});
    QVERIFY(process.waitForFinished(300000));
    // No error, no warning: lintian prints nothing at its default level (its own remarks, such
    // as one about running as root, go to stderr).
    const QString report = QString::fromUtf8(process.readAllStandardOutput());
    const QString remarks = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(report.trimmed().isEmpty(), qPrintable(report));
    QVERIFY2(process.exitCode() == 0, qPrintable(remarks));
}

void TestPackage::removalLeavesNothing()
{
    if (geteuid() != 0) {
        QSKIP("installing the package needs root");
    }
    QProcess process;
    // apt-get and the triggers it runs see the machine's own environment, not the test's (its
    // XDG folders point into the build folder, where the desktop database cannot be updated).
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("flock"),
                  {QStringLiteral("/tmp/kestrane-dpkg.lock"), QStringLiteral("sh"),
                   QStringLiteral("-c"), QString::fromLatin1(kInstallAndRemove),
                   QStringLiteral("sh"), QFileInfo(kPackage).absoluteFilePath()});
    QVERIFY(process.waitForFinished(480000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(err.right(2000).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
    if (out.trimmed() == QStringLiteral("installed before")) {
        QSKIP("this machine has the package installed already: it is left as it is");
    }
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The module's files were byte-compiled at installation and import as root.
    QVERIFY2(!lines.isEmpty() && lines.front().startsWith(QStringLiteral("compiled ")) &&
                 lines.front() != QStringLiteral("compiled 0"),
             qPrintable(out + err));
    QVERIFY2(lines.contains(QStringLiteral("imported")), qPrintable(err));
    // Nothing of the package is left after its removal.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^left "))), QStringList());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
