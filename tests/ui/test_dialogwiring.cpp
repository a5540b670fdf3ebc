/*
 * Drives the main window's commands that open the material filter, data export and image export
 * dialogs, and checks what those dialogs do to the shared program state and to the result file a
 * draw leaves in the working folder. Qt Test calls init before each test function: it builds a new
 * Session, copies Sn.ele into its folder, gives the start window its dialog openers and presses OK
 * to reach the main window. cleanup releases the session afterwards. Dialogs are looked up as
 * direct children of the main window by object name, so a test can tell whether a command reused,
 * rebuilt or deleted a dialog. Several tests run kestrane-calc beside the window to compare or
 * overwrite B_SPCTL.temp.
 */
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>

#include "dataexportdialog.h"
#include "dialogwiring.h"
#include "errortext.h"
#include "graphview.h"
#include "imageexportdialog.h"
#include "materialfilterdialog.h"
#include "windowfixture.h"

using testsupport::click;
using testsupport::typeInto;

/// The main window's commands open the real dialogs, which act on the shared state.
class TestDialogWiring final : public QObject
{
    Q_OBJECT

private slots:

    // Runs once before all test functions, unlike init, which runs before each one.
    void initTestCase() { testsupport::setUpApplication(); }

    void init();
    void cleanup();
    void tinFilterMatchesTheCommandLine();
    void exportDialogsOpenAndCloseWithTheWindow();
    void closedFilterDialogIsBuiltAgain();
    void exportRefusesTheResultFileOfAnotherRun();
    void exportNeverReplacesTheTables();
    void exportAfterResetDescribesTheDrawnSpectrum();
    void imageExportAfterResetIsRefused();
    void longMaterialNameStopsBeforeTheThickness();

private:
    // Built again by init before every test and released by cleanup. The tests reach the working
    // folder, the start window and the recorded warnings and questions through it.
    std::unique_ptr<testsupport::Session> m_session;
    // Does not own the window: it is the pointer that pressOk returned. cleanup clears it once the
    // session is gone.
    ui::MainWindow *m_main = nullptr;

    // Searches only the main window's direct children and casts to T. It yields null when no child
    // has that name or the child is of another type, which the QVERIFY checks after each lookup
    // rely on.
    template <class T> T *dialog(const char *name)
    {
        return m_main->findChild<T *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }
};

void TestDialogWiring::init()
{
    m_session = std::make_unique<testsupport::Session>();
    // The filter tests pick Sn.ele from the dialog's file list, so it must be in the session
    // folder before the main window opens.
    std::filesystem::copy_file(std::filesystem::path(KESTRANE_DATA_DIR) / "Sn.ele",
                               m_session->folder.path("Sn.ele").toStdString());
    // Set before pressOk builds the main window. The openers are bound to the same
    // ui::programState() that the tests later read, for example its ExtraFilterCount.
    m_session->start->setDialogOpeners(ui::dialogOpeners(ui::programState()));
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    // The clicks that follow need a window that is really shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TestDialogWiring::cleanup()
{
    // After the reset m_main would point into a session that has ended, so it is cleared as well.
    m_session.reset();
    m_main = nullptr;
}

// Adds a 0.1 thickness of Sn.ele through the filter dialog, draws, and checks that kestrane-calc
// given the same filter on its command line writes an identical result file.
void TestDialogWiring::tinFilterMatchesTheCommandLine()
{
    click(testsupport::child<QPushButton>(m_main, "Command4"));
    auto *filterDialog = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(filterDialog != nullptr && filterDialog->isVisible());
    auto *files = testsupport::child<QListWidget>(filterDialog, "File1");
    const QList<QListWidgetItem *> tin = files->findItems("Sn.ele", Qt::MatchExactly);
    QCOMPARE(tin.size(), 1);
    // Clicks the centre of the item's rect in the viewport, so the item is selected the way a user
    // selects it rather than through the model.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier,
                      files->visualItemRect(tin.first()).center());
    typeInto(testsupport::child<QLineEdit>(filterDialog, "Text2"), "0.1");
    click(testsupport::child<QPushButton>(filterDialog, "Command1"));
    QVERIFY(!filterDialog->isVisible());
    // One extra filter in the shared state shows that the dialog's OK reached the state the draw
    // uses.
    QCOMPARE(ui::programState().ExtraFilterCount, 1);
    QVERIFY(m_session->messages.warnings().isEmpty());

    // Command1 draws. The result file read below by its bare name is the one this draw left in the
    // working folder.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    QVERIFY(m_session->messages.warnings().isEmpty());

    // The same inputs through kestrane-calc in another folder give the same result file.
    QTemporaryDir other;
    QProcess calcProcess;
    calcProcess.setWorkingDirectory(other.path());
    // The data folder is this process's current directory, where the window works. --filter takes
    // path:thickness, and --result-file makes the program write B_SPCTL.temp into its own working
    // directory, the other temporary folder.
    calcProcess.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
                      {"--data-dir", QDir::currentPath(), "--filter",
                       m_session->folder.path("Sn.ele") + ":0.1", "--result-file"});
    QVERIFY(calcProcess.waitForFinished(60000));
    QCOMPARE(calcProcess.exitCode(), 0);
    const std::string mine = testsupport::readText("B_SPCTL.temp");
    // A floor of 4500 characters, so two empty or cut-short files cannot pass the comparison below
    // as equal.
    QVERIFY(mine.size() > 300 * 15);
    QCOMPARE(testsupport::readText(other.filePath("B_SPCTL.temp").toStdString()), mine);
    // And without the filter the spectrum differs.
    QProcess plain;
    plain.setWorkingDirectory(other.path());
    // Runs in the same other folder, so its unfiltered B_SPCTL.temp replaces the filtered one
    // before the comparison.
    plain.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
                {"--data-dir", QDir::currentPath(), "--result-file"});
    QVERIFY(plain.waitForFinished(60000));
    QVERIFY(testsupport::readText(other.filePath("B_SPCTL.temp").toStdString()) != mine);
}

void TestDialogWiring::exportDialogsOpenAndCloseWithTheWindow()
{
    // The export dialog describes a drawn spectrum, so the test draws first, at the default width
    // whose heading is 0.5 keV/ch.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    click(testsupport::child<QPushButton>(m_main, "Command7"));
    QPointer<dialogs::DataExportDialog> dataDialog = dialog<dialogs::DataExportDialog>("Form3");
    QVERIFY(dataDialog != nullptr && dataDialog->isVisible());
    QCOMPARE(testsupport::child<QLabel>(dataDialog, "Label8")->text(),
             QStringLiteral("0.5 keV/ch."));
    click(testsupport::child<QPushButton>(m_main, "Command8"));
    // QPointer becomes null when its dialog is deleted, which lets the end of the test see that
    // closing the main window took both dialogs with it.
    QPointer<dialogs::ImageExportDialog> imageDialog = dialog<dialogs::ImageExportDialog>("Form7");
    QVERIFY(imageDialog != nullptr && imageDialog->isVisible());

    // Opening again finds the same dialogs.
    click(testsupport::child<QPushButton>(m_main, "Command7"));
    // A second Command7 must bring back the dialog already built, not a new one of the same name.
    QCOMPARE(dialog<dialogs::DataExportDialog>("Form3"), dataDialog.data());

    m_main->close();
    // Deletions queued with deleteLater happen only when deferred-delete events are delivered.
    // Without this the QPointers would still hold the dialogs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dataDialog.isNull());
    QVERIFY(imageDialog.isNull());
    // Closing the main window leads back to the start window.
    QVERIFY(m_session->start->isVisible());
}

// A filter dialog deleted after being closed must be built again by the next Command4, not looked
// for under its old pointer.
void TestDialogWiring::closedFilterDialogIsBuiltAgain()
{
    click(testsupport::child<QPushButton>(m_main, "Command4"));
    QPointer<dialogs::MaterialFilterDialog> first = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(first != nullptr);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    click(testsupport::child<QPushButton>(m_main, "Command4"));
    auto *second = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(second != nullptr && second->isVisible());
}

void TestDialogWiring::exportRefusesTheResultFileOfAnotherRun()
{
    // At 1.0 keV/ch the preview has 151 rows, against 301 at 0.5 and 751 at 0.2 keV/ch in the
    // later tests.
    click(testsupport::child<QRadioButton>(m_main, "Option17")); // 1.0 keV/ch.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    QVERIFY(m_session->messages.warnings().isEmpty());
    click(testsupport::child<QPushButton>(m_main, "Command7"));
    auto *dataDialog = dialog<dialogs::DataExportDialog>("Form3");
    QVERIFY(dataDialog != nullptr);
    auto *preview = testsupport::child<QListWidget>(dataDialog, "List1");
    auto *show = testsupport::child<QAbstractButton>(dataDialog, "Command3");
    // Command3 is the dialog's show button. It reads the result file and fills the preview List1.
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(preview->count(), 151);

    // Another run in the same folder replaces the result file with its 0.5 keV values.
    QProcess other;
    // No working directory is set, so the program shares the window's folder and overwrites its
    // B_SPCTL.temp with a 0.5 keV/ch spectrum.
    other.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
                {"--data-dir", QDir::currentPath(), "--width", "0.5", "--result-file"});
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);

    QTest::mouseClick(show, Qt::LeftButton);
    // The dialog notices the file no longer matches the window's last draw. It warns with
    // staleResultMessage, empties the preview and disables OK.
    QCOMPARE(m_session->messages.warnings(),
             QStringList{dialogs::staleResultMessage(QStringLiteral("B_SPCTL.temp"))});
    QCOMPARE(preview->count(), 0);
    QVERIFY(!testsupport::child<QPushButton>(dataDialog, "Command1")->isEnabled());

    // The window's next draw makes the file its own again.
    click(testsupport::child<QPushButton>(m_main, "Command3"));
    click(testsupport::child<QRadioButton>(m_main, "Option17"));
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(preview->count(), 151);
    // Still one warning: the stale-file one from earlier, with none added by the redraw.
    QCOMPARE(m_session->messages.warnings().size(), 1);
}

void TestDialogWiring::exportNeverReplacesTheTables()
{
    // A copy of the 0.5 keV/ch table taken before the export, to show afterwards that it was left
    // byte for byte as it was.
    const QByteArray table = QByteArray::fromStdString(testsupport::readText("MUs05.dat"));
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    click(testsupport::child<QPushButton>(m_main, "Command7"));
    auto *dataDialog = dialog<dialogs::DataExportDialog>("Form3");
    QVERIFY(dataDialog != nullptr);
    click(testsupport::child<QRadioButton>(dataDialog, "Option2"));
    QTest::mouseClick(testsupport::child<QAbstractButton>(dataDialog, "Command3"), Qt::LeftButton);
    // Typing the table's own base name makes the export's target the table file itself.
    typeInto(testsupport::child<QLineEdit>(dataDialog, "Text1"), QStringLiteral("MUs05"));
    // The recorder would answer yes to a replace question. The test then checks that no question
    // was asked at all, because the refusal comes first.
    m_session->messages.answer = true;
    click(testsupport::child<QPushButton>(dataDialog, "Command1"));

    QCOMPARE(m_session->messages.warnings(), QStringList{dialogs::ownFileMessage("MUs05.dat")});
    QVERIFY(m_session->messages.questions().isEmpty());
    QCOMPARE(QByteArray::fromStdString(testsupport::readText("MUs05.dat")), table);
    // Every later 0.5 keV draw still finds its table.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    // The draw right after still reads MUs05.dat and raises no second warning.
    QCOMPARE(m_session->messages.warnings().size(), 1);
}

void TestDialogWiring::exportAfterResetDescribesTheDrawnSpectrum()
{
    // At 0.2 keV/ch the preview holds 751 rows.
    click(testsupport::child<QRadioButton>(m_main, "Option15")); // 0.2 keV/ch.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    click(testsupport::child<QPushButton>(m_main, "Command7"));
    auto *dataDialog = dialog<dialogs::DataExportDialog>("Form3");
    QVERIFY(dataDialog != nullptr);
    auto *preview = testsupport::child<QListWidget>(dataDialog, "List1");
    auto *show = testsupport::child<QAbstractButton>(dataDialog, "Command3");
    auto *ok = testsupport::child<QPushButton>(dataDialog, "Command1");
    auto *heading = testsupport::child<QLabel>(dataDialog, "Label8");
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(preview->count(), 751);
    QVERIFY(ok->isEnabled());

    // The reset takes the spectrum away: the open dialog's preview goes, and "表示" finds no
    // spectrum of the window to show, whatever width is chosen now.
    click(testsupport::child<QPushButton>(m_main, "Command3"));
    QCOMPARE(preview->count(), 0);
    QVERIFY(!ok->isEnabled());
    // Choosing a width after the reset does not make the old result file count as the window's
    // spectrum again; show gives the stale-file warning.
    click(testsupport::child<QRadioButton>(m_main, "Option16")); // 0.5 keV/ch.
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(m_session->messages.warnings(),
             QStringList{dialogs::staleResultMessage(QStringLiteral("B_SPCTL.temp"))});
    QCOMPARE(preview->count(), 0);
    QVERIFY(!ok->isEnabled());

    // The next draw at 0.5 keV is previewed with its own rows and heading.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    QTest::mouseClick(show, Qt::LeftButton);
    // 301 rows and a 0.5 keV/ch heading: both are taken from the new draw, not from the earlier
    // 0.2 keV/ch one.
    QCOMPARE(preview->count(), 301);
    QCOMPARE(heading->text(), QStringLiteral("0.5 keV/ch."));
    QCOMPARE(m_session->messages.warnings().size(), 1);
}

void TestDialogWiring::imageExportAfterResetIsRefused()
{
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    click(testsupport::child<QPushButton>(m_main, "Command8"));
    auto *imageDialog = dialog<dialogs::ImageExportDialog>("Form7");
    QVERIFY(imageDialog != nullptr && imageDialog->isVisible());
    // The reset happens while the image dialog is open, so the dialog has nothing to save by the
    // time OK is pressed.
    click(testsupport::child<QPushButton>(m_main, "Command3"));

    typeInto(testsupport::child<QLineEdit>(imageDialog, "Text1"), QStringLiteral("graph"));
    click(testsupport::child<QPushButton>(imageDialog, "Command1"));
    // The refusal writes no graph.bmp and leaves the dialog open, so the same name can be saved
    // once there is a spectrum again.
    QCOMPARE(m_session->messages.warnings(), QStringList{dialogs::noSpectrumMessage()});
    QVERIFY(!QFile::exists(m_session->folder.path("graph.bmp")));
    QVERIFY(imageDialog->isVisible());

    // A new draw may be saved again.
    click(testsupport::child<QPushButton>(m_main, "Command1"));
    // The name typed before is still in the box, so this OK saves graph.bmp in the session folder.
    click(testsupport::child<QPushButton>(imageDialog, "Command1"));
    QVERIFY(QFile::exists(m_session->folder.path("graph.bmp")));
    QCOMPARE(m_session->messages.warnings().size(), 1);
}

void TestDialogWiring::longMaterialNameStopsBeforeTheThickness()
{
    QFile material(m_session->folder.path("long.ele"));
    QVERIFY(material.open(QIODevice::WriteOnly));
    // A long material name, then density 2.0, a record count of 2 and two six-field records whose
    // energies rise from 0.001 to 0.2. These keep the rules the reader enforces in
    // test_english.cpp: first energy at most 0.001 MeV, rising energies, count from 1 to 120.
    QByteArray text = QStringLiteral("ガドリニウム酸硫化物蛍光体スクリーン").toUtf8();
    text += "\n2.0\n2\n0.001, 0, 0, 1000, 0, 0\n0.2, 0, 0, 1.25E-4, 0, 0\n";
    material.write(text);
    material.close();

    click(testsupport::child<QPushButton>(m_main, "Command4"));
    auto *filterDialog = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(filterDialog != nullptr);
    auto *files = testsupport::child<QListWidget>(filterDialog, "File1");
    const QList<QListWidgetItem *> found = files->findItems("long.ele", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier,
                      files->visualItemRect(found.first()).center());
    typeInto(testsupport::child<QLineEdit>(filterDialog, "Text2"), "0.1");
    click(testsupport::child<QPushButton>(filterDialog, "Command1"));
    QVERIFY(m_session->messages.warnings().isEmpty());
    QCOMPARE(ui::programState().ExtraFilterCount, 1);

    // From the thickness column on, the list shows exactly what the thickness alone prints:
    // the name stops short of x = 60 instead of running into it.
    auto *list = testsupport::child<widgets::GraphView>(m_main, "Picture1");
    const QImage shown = list->image();
    const QPointF userSize = list->pixelToUser(QPointF(shown.width(), shown.height()));
    // A blank view of the same pixel size and user scale, with the same font. Printing only
    // "0.1mm" at user (60, 2) in it shows what the thickness alone looks like.
    widgets::GraphView alone(shown.size(), userSize.x(), userSize.y(),
                             widgets::GraphView::CursorLines::None);
    alone.setFont(list->font());
    alone.setCurrentPosition(60, 2);
    alone.print("0.1mm");
    const QImage expected = alone.image();
    // The bottom-right pixel is taken as the background colour of each image, so ink is compared
    // rather than exact colours.
    const QRgb ground = shown.pixel(shown.width() - 1, shown.height() - 1);
    const QRgb expectedGround = expected.pixel(expected.width() - 1, expected.height() - 1);
    // Column x = 60 and the line's bottom at y = 14 are converted to pixels. Both scans cover rows
    // above lineBottom only.
    const int thicknessX = static_cast<int>(list->userToPixel(60, 0).x());
    const int lineBottom = static_cast<int>(list->userToPixel(0, 14).y());
    int differing = 0;
    for (int y = 0; y < lineBottom; ++y) {
        for (int x = thicknessX; x < shown.width(); ++x) {
            // A pixel counts as differing when it is ink in one image and background in the other.
            differing += (shown.pixel(x, y) != ground) != (expected.pixel(x, y) != expectedGround);
        }
    }
    QCOMPARE(differing, 0);
    // And the name itself was printed, shortened, before the column.
    int nameInk = 0;
    for (int y = 0; y < lineBottom; ++y) {
        for (int x = 0; x < thicknessX; ++x) {
            nameInk += shown.pixel(x, y) != ground ? 1 : 0;
        }
    }
    // More than 50 ink pixels to the left of the column show that the shortened name was still
    // drawn there.
    QVERIFY(nameInk > 50);
}

QTEST_MAIN(TestDialogWiring)
#include "programstate.h"
#include "test_dialogwiring.moc"
