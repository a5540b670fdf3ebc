// The program started in a folder it cannot write (a read-only mount of its own): the tables
// and material files come from the installed data folder, the result file goes to the user's
// cache folder, the data export reads it back from there and leaving deletes it.

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "dataexportdialog.h"
#include "datalookup.h"
#include "dialogwiring.h"
#include "dirlist.h"
#include "filelist.h"
#include "materialfilterdialog.h"
#include "privatemount.h"
#include "programstate.h"
#include "windowfixture.h"

using testsupport::click;

class TestReadOnlyFolder final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawExportAndLeave();

private:
    QTemporaryDir m_dir;
    QByteArray m_savedDataHome;
    QByteArray m_savedCacheHome;
};

void TestReadOnlyFolder::initTestCase()
{
    testsupport::setUpApplication();
    // The program's name, which names its cache folder.
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    QVERIFY(m_dir.isValid());

    // The shipped data installed in the user's data folder.
    const QString installed = m_dir.filePath(QStringLiteral("data/kestrane"));
    QVERIFY(QDir().mkpath(installed));
    const QDir data(QStringLiteral(KESTRANE_DATA_DIR));
    for (const QString &name : data.entryList(
             {QStringLiteral("MUs0?.dat"), QStringLiteral("*.ele"), QStringLiteral("*.mix")},
             QDir::Files)) {
        QVERIFY(QFile::copy(data.filePath(name), installed + QLatin1Char('/') + name));
    }
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    m_savedCacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
}

void TestReadOnlyFolder::cleanupTestCase()
{
    qputenv("XDG_DATA_HOME", m_savedDataHome);
    qputenv("XDG_CACHE_HOME", m_savedCacheHome);
}

void TestReadOnlyFolder::drawExportAndLeave()
{
    const QString readOnly = m_dir.filePath(QStringLiteral("readonly"));
    const testsupport::PrivateMount mount(readOnly, testsupport::PrivateMount::State::ReadOnly, {});
    if (!mount.failure().isEmpty()) {
        QSKIP(qPrintable(mount.failure()));
    }
    const QString saved = m_dir.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(saved));
    const QString cached =
        QString::fromStdString((calc::userCacheFolder() / calc::kResultFileName).string());
    QCOMPARE(cached, m_dir.filePath(QStringLiteral("cache/kestrane/B_SPCTL.temp")));

    testsupport::Session session(false);
    session.start->setDialogOpeners(ui::dialogOpeners(ui::programState()));
    QVERIFY(QDir::setCurrent(readOnly));
    ui::MainWindow *main = session.pressOk();
    QVERIFY(main != nullptr);

    // The draw finds the installed tables and leaves its result file in the cache folder.
    click(testsupport::child<QPushButton>(main, "Command1"));
    QCOMPARE(session.messages.warnings(), QStringList());
    QVERIFY(QFile::exists(cached));
    QCOMPARE(QDir(readOnly).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // The filter dialog lists the installed material files.
    click(testsupport::child<QPushButton>(main, "Command4"));
    auto *filterDialog = main->findChild<dialogs::MaterialFilterDialog *>(QStringLiteral("Form1"));
    QVERIFY(filterDialog != nullptr && filterDialog->isVisible());
    auto *files = testsupport::child<dialogs::FileList>(filterDialog, "File1");
    QCOMPARE(files->folder(), m_dir.filePath(QStringLiteral("data/kestrane")));
    QCOMPARE(files->count(),
             QDir(QStringLiteral(KESTRANE_DATA_DIR))
                 .entryList({QStringLiteral("*.ele"), QStringLiteral("*.mix")}, QDir::Files)
                 .size());
    click(testsupport::child<QPushButton>(filterDialog, "Command2"));

    // The data export reads the result file from the cache and saves where it is told.
    click(testsupport::child<QPushButton>(main, "Command7"));
    auto *exportDialog = main->findChild<dialogs::DataExportDialog *>(QStringLiteral("Form3"));
    QVERIFY(exportDialog != nullptr && exportDialog->isVisible());
    QTest::mouseClick(testsupport::child<QToolButton>(exportDialog, "Command3"), Qt::LeftButton);
    QCOMPARE(session.messages.warnings(), QStringList());
    QVERIFY(testsupport::child<QPushButton>(exportDialog, "Command1")->isEnabled());
    QVERIFY(testsupport::child<dialogs::DirList>(exportDialog, "Dir1")->setFolder(saved));
    testsupport::typeInto(testsupport::child<QLineEdit>(exportDialog, "Text1"),
                          QStringLiteral("spectrum"));
    click(testsupport::child<QPushButton>(exportDialog, "Command1"));
    QCOMPARE(session.messages.warnings(), QStringList());
    QCOMPARE(session.messages.informations().size(), 1);
    QFile exported(saved + QStringLiteral("/spectrum.csv"));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = exported.readAll().split('\n');
    QCOMPARE(lines.size(), 302); // header, 300 channels, nothing after the last line end
    QCOMPARE(lines.front(), QByteArray("  keV, Fraction\r"));

    // Leaving the program deletes the result file where it was written.
    ui::leaveProgram();
    QCOMPARE(session.programEnds, 1);
    QVERIFY(!QFile::exists(cached));
}

QTEST_MAIN(TestReadOnlyFolder)
#include "test_readonlyfolder.moc"
