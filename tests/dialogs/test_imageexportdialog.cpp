/*
 * Drives the image export dialog through its widgets under QtTest, with a fake main window
 * supplying the graph image and a digest that marks a spectrum as shown, and a recording message
 * sink that answers questions. init() gives each test a fresh temporary folder holding a subfolder
 * and a text file, a window, a recorder and an opened dialog, and cleanup() destroys them in
 * reverse order. A test types a name into Text1 and clicks Command1. It then checks the recorded
 * messages, whether the dialog is still visible and the written file. verifyBitmap reads that
 * file's BMP header fields and compares its pixels with the window's image.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "childwidget.h"
#include "dialogfakes.h"
#include "errortext.h"
#include "folderclicks.h"
#include "imageexportdialog.h"
#include "recordingmessages.h"
#include "unwritabletargets.h"

namespace {

/// A graph-like picture: white ground, a black frame, grid and curves in palette colours and
/// antialiased text, so that every kind of pixel the graph holds is present.
QImage graphPicture(const QColor &curve)
{
    // The 909 x 469 size is the size verifyBitmap expects, and RGB32 keeps alpha out of the pixel
    // comparison.
    QImage image(909, 469, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // Ten vertical grid lines, at x = 150, 225, ... 825; the last one coincides with the frame's
    // right edge (150 + 675).
    for (int x = 150; x < 900; x += 75) {
        painter.drawLine(x, 15, x, 390);
    }
    painter.setPen(Qt::black);
    painter.drawRect(150, 15, 675, 375);
    painter.setPen(QPen(curve, 2));
    // A two-pixel pen in the colour given by the caller, so tests can change the picture by
    // passing another curve colour.
    painter.drawPolyline(QPolygon{{150, 390}, {300, 120}, {450, 200}, {600, 60}, {825, 385}});
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(40, 150, QStringLiteral("Relative"));
    return image;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so verifyBitmap's size check fails instead of
    // reading past the data.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A QVERIFY failure here returns only from this helper and marks the running test as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestImageExportDialog final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openingState();
    void savedBitmapIsTheGraphAtOk();
    void emptyNameWritesDotBmp();
    void noSpectrumIsRefused();
    void clickOnAListedBitmapFillsTheName_data();
    void clickOnAListedBitmapFillsTheName();
    void typedExtensionIsKept();
    void unwritableTarget_data();
    void unwritableTarget();
    void unwritableFileSystem_data();
    void unwritableFileSystem();
    void closeBoxDestroysTheDialog();
    void existingBitmapIsReplacedOnlyWhenConfirmed_data();
    void existingBitmapIsReplacedOnlyWhenConfirmed();
    void programFileBehindABitmapNameIsRefused();

private:
    // cleanPath normalises separators and drops any trailing slash, so folder() + "/name" has
    // exactly one separator and compares equal to full paths the dialog shows.
    QString folder() const { return QDir::cleanPath(m_dir->path()); }

    void typeName(const QString &name);
    void clickOk();
    void verifyBitmap(const QString &path, const QImage &expected);

    template <typename T> T *child(const char *name)
    {
        // Looks up a child widget of the dialog by object name.
        return testsupport::child<T>(m_form.data(), name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testsupport::FakeMainWindow> m_main;
    std::unique_ptr<testsupport::RecordingMessages> m_messages;
    // QPointer becomes null when the dialog deletes itself on close, so cleanup's delete of a null
    // pointer does nothing.
    QPointer<dialogs::ImageExportDialog> m_form;
};

// notes.txt and the "sub" folder give the file list something that is not a bitmap; openingState
// shows that neither is listed.
void TestImageExportDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("sub")));
    writeFile(folder() + QStringLiteral("/notes.txt"), "x");
    m_main = std::make_unique<testsupport::FakeMainWindow>();
    // Red curve; savedBitmapIsTheGraphAtOk swaps in a green one to show the image is taken when OK
    // is pressed.
    m_main->image = graphPicture(QColor(255, 0, 0));
    // The window shows a spectrum, as after a completed draw.
    m_main->digest = QByteArrayLiteral("drawn");
    m_messages = std::make_unique<testsupport::RecordingMessages>();
    // The user confirms every replacement unless a test answers No.
    m_messages->answer = true;
    // The dialog is built and opened only after the image and digest are set, so every test starts
    // with a spectrum on show.
    m_form = new dialogs::ImageExportDialog(*m_main, folder());
    m_form->open();
}

void TestImageExportDialog::cleanup()
{
    // Deleted first because it was built on the window and folder that are released after it.
    delete m_form;
    m_messages.reset();
    m_main.reset();
    m_dir.reset();
}

void TestImageExportDialog::typeName(const QString &name)
{
    auto *box = child<QLineEdit>("Text1");
    // Clearing first makes the typed text replace whatever an earlier step left in the box.
    box->clear();
    QTest::keyClicks(box, name);
}

void TestImageExportDialog::clickOk()
{
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
}

void TestImageExportDialog::verifyBitmap(const QString &path, const QImage &expected)
{
    const QByteArray bytes = readFile(path);
    // A BMP needs its 14-byte file header plus a 40-byte info header, 54 bytes in all, before any
    // pixel data.
    QVERIFY2(bytes.size() > 54, qPrintable(path));
    QVERIFY(bytes.startsWith("BM"));
    // Offset 28 is the info header's bit count (14 + 14) and must be 24; offset 30 is its
    // compression field (14 + 16) and must be 0, meaning uncompressed.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));
    const QImage saved(path, "BMP");
    QCOMPARE(saved.size(), QSize(909, 469));
    // Both sides go to RGB32 so the comparison is of pixels only, whatever format the BMP reader
    // returns.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
}

void TestImageExportDialog::openingState()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral(" スペクトル画像保存"));
    QCOMPARE(m_form->size(), QSize(387, 534));
    QCOMPARE(child<QListWidget>("File1")->geometry(), QRect(24, 192, 329, 214));
    QCOMPARE(child<QLineEdit>("Text1")->text(), QString());
    QCOMPARE(child<QLabel>("Label3")->text(), QStringLiteral("ビットマップ形式で保存します"));
    QCOMPARE(child<QListWidget>("File1")->count(), 0);
    QVERIFY(m_form->isVisible());

    // Written while the dialog is open; it appears in File1 only after Cancel and a fresh open(),
    // which also clears the leftover name.
    writeFile(folder() + QStringLiteral("/a.bmp"), "x");
    typeName(QStringLiteral("left over"));
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    m_form->open();
    QCOMPARE(child<QListWidget>("File1")->count(), 1);
    QCOMPARE(child<QLineEdit>("Text1")->text(), QString());
    QVERIFY(m_messages->all().isEmpty());
}

void TestImageExportDialog::savedBitmapIsTheGraphAtOk()
{
    // A curve drawn while the dialog is open is part of the saved image.
    m_main->image = graphPicture(QColor(0, 128, 0));
    typeName(QStringLiteral("graph"));
    clickOk();
    QCOMPARE(m_messages->informations(),
             QStringList{QStringLiteral("グラフをBMP画像として保存しました。")});
    QVERIFY(m_messages->warnings().isEmpty());
    QVERIFY(!m_form->isVisible());
    verifyBitmap(folder() + QStringLiteral("/graph.bmp"), m_main->image);
}

void TestImageExportDialog::noSpectrumIsRefused()
{
    // The reset in the main window took the spectrum away while the dialog stayed open.
    m_main->digest.clear();
    typeName(QStringLiteral("graph"));
    clickOk();
    QCOMPARE(m_messages->warnings(), QStringList{dialogs::noSpectrumMessage()});
    QVERIFY(m_messages->informations().isEmpty());
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/graph.bmp")));
    QVERIFY(m_form->isVisible());
}

void TestImageExportDialog::emptyNameWritesDotBmp()
{
    // Nothing typed: the dialog still appends ".bmp" and writes a file named only ".bmp".
    clickOk();
    QCOMPARE(m_messages->informations().size(), 1);
    verifyBitmap(folder() + QStringLiteral("/.bmp"), m_main->image);
}

void TestImageExportDialog::clickOnAListedBitmapFillsTheName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");

    QTest::newRow("lower-case extension") << "spectrum1.bmp"
                                          << "spectrum1";
    QTest::newRow("upper-case extension") << "OLD.BMP"
                                          << "OLD";
}

void TestImageExportDialog::clickOnAListedBitmapFillsTheName()
{
    QFETCH(QString, file);
    QFETCH(QString, name);

    // The listed file already exists, so OK raises the replace question, which init's default
    // answer of Yes accepts.
    writeFile(folder() + QLatin1Char('/') + file, "not yet a bitmap");
    m_form->open();
    auto *files = child<QListWidget>("File1");
    const QList<QListWidgetItem *> found = files->findItems(file, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // Clicks the centre of the item's rectangle in the viewport, as a user would.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(found.front()).center());
    // The extension is stripped whatever its case: "OLD.BMP" fills in "OLD".
    QCOMPARE(child<QLineEdit>("Text1")->text(), name);

    clickOk();
    QCOMPARE(m_messages->informations().size(), 1);
    verifyBitmap(folder() + QLatin1Char('/') + name + QStringLiteral(".bmp"), m_main->image);
}

void TestImageExportDialog::typedExtensionIsKept()
{
    // A typed ".bmp" is treated as part of the name, so ".bmp" is appended again.
    typeName(QStringLiteral("graph.bmp"));
    clickOk();
    QVERIFY(QFile::exists(folder() + QStringLiteral("/graph.bmp.bmp")));
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/graph.bmp")));
}

void TestImageExportDialog::unwritableTarget_data()
{
    testsupport::UnwritableTarget::addRows(QStringLiteral("graph"), QStringLiteral(".bmp"));
}

void TestImageExportDialog::unwritableTarget()
{
    // The constructor can fail the test while preparing the target, so the test stops before
    // typing.
    const testsupport::UnwritableTarget target(m_form, folder(), QStringLiteral(".bmp"));
    if (QTest::currentTestFailed()) {
        return;
    }
    typeName(target.typedName());
    clickOk();
    target.verifyRefused(*m_messages, m_form);
}

void TestImageExportDialog::unwritableFileSystem_data()
{
    // The bitmap goes through QSaveFile, which refuses an existing file it cannot replace
    // before trying the file system.
    testsupport::UnwritableFolder::addRows(QStringLiteral("既存のファイルに書き込めません"));
}

void TestImageExportDialog::unwritableFileSystem()
{
    const testsupport::UnwritableFolder target(folder(), QStringLiteral("kept.bmp"));
    // When the helper reports a skip reason, the unwritable folder could not be set up here and
    // the test is skipped.
    if (!target.skipReason().isEmpty()) {
        QSKIP(qPrintable(target.skipReason()));
    }
    // The target folder is reached through clicks in the Dir1 folder list, not by typing a path.
    QVERIFY(testsupport::openFolderByClicks(child<QListWidget>("Dir1"), target.folder()));
    typeName(QStringLiteral("kept"));
    clickOk();
    target.verifyRefused(*m_messages, m_form);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The dialog stays usable: back in the working folder the graph is saved.
    QVERIFY(testsupport::openFolderByClicks(child<QListWidget>("Dir1"), folder()));
    clickOk();
    QCOMPARE(m_messages->informations().size(), 1);
    verifyBitmap(folder() + QStringLiteral("/kept.bmp"), m_main->image);
}

void TestImageExportDialog::closeBoxDestroysTheDialog()
{
    QVERIFY(m_form->close());
    // close() schedules deletion; posting the DeferredDelete events runs it now, so the QPointer
    // reads null. Cancel, by contrast, only hides the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_form.isNull());
    QVERIFY(m_messages->all().isEmpty());
}

void TestImageExportDialog::existingBitmapIsReplacedOnlyWhenConfirmed_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file and the dialog") << false;
    QTest::newRow("Yes replaces the file") << true;
}

void TestImageExportDialog::existingBitmapIsReplacedOnlyWhenConfirmed()
{
    QFETCH(bool, yes);
    const QString path = folder() + QStringLiteral("/graph.bmp");
    writeFile(path, "an earlier picture");
    // Reopening rereads the folder so the new graph.bmp is listed.
    m_form->open();
    // Chosen from the list of existing bitmaps, as a user picks the name to reuse.
    auto *files = child<QListWidget>("File1");
    const QList<QListWidgetItem *> listed =
        files->findItems(QStringLiteral("graph.bmp"), Qt::MatchExactly);
    QCOMPARE(listed.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(listed.front()).center());
    QCOMPARE(child<QLineEdit>("Text1")->text(), QStringLiteral("graph"));
    m_messages->answer = yes;
    clickOk();

    QCOMPARE(m_messages->questions(),
             QStringList{path + QStringLiteral(" は既に存在します。\n上書きしますか？")});
    QVERIFY(m_messages->warnings().isEmpty());
    if (yes) {
        verifyBitmap(path, m_main->image);
        QVERIFY(!m_form->isVisible());
    } else {
        QCOMPARE(readFile(path), QByteArray("an earlier picture"));
        QVERIFY(m_messages->informations().isEmpty());
        QVERIFY(m_form->isVisible());
    }
}

void TestImageExportDialog::programFileBehindABitmapNameIsRefused()
{
    const QString table = folder() + QStringLiteral("/MUs05.dat");
    writeFile(table, "0.5, 1, 2, 3, 4\n");
    // table.bmp is a link to a .dat file. The warning names the link's target, no replace question
    // is asked and the target keeps its contents.
    QVERIFY(QFile::link(table, folder() + QStringLiteral("/table.bmp")));
    typeName(QStringLiteral("table"));
    clickOk();
    QCOMPARE(m_messages->warnings(),
             QStringList{dialogs::ownFileMessage(QStringLiteral("MUs05.dat"))});
    QVERIFY(m_messages->questions().isEmpty());
    QCOMPARE(readFile(table), QByteArray("0.5, 1, 2, 3, 4\n"));
    QVERIFY(m_form->isVisible());
}

QTEST_MAIN(TestImageExportDialog)
#include "test_imageexportdialog.moc"
