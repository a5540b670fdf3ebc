/*
 * Drives the data export dialog through its widgets as a user would, against a fake main window, a
 * recording message sink and a temporary working folder made fresh for each test. Before each
 * test, init writes a result file fixture, B_SPCTL.temp, for the chosen channel width and stores
 * its SHA-256 digest in the fake window, so the dialog can tell a file the window wrote from one
 * that changed since. Tests then pick options, preview with Command3, type a name into Text1 and
 * save with Command1. They check the preview lines, the refusals and their messages, the bytes
 * written, the focus and the look of the command buttons.
 */
#include <cmath>
#include <memory>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "calcstate.h"
#include "childwidget.h"
#include "dataexportdialog.h"
#include "dialogfakes.h"
#include "errortext.h"
#include "folderclicks.h"
#include "recordingmessages.h"
#include "savepaths.h"
#include "unwritabletargets.h"

namespace {

// The only channel whose fixture value is 1, so maximum normalisation must write 1.00000 here. At
// 0.5 keV per channel its energy is 30.0.
constexpr int kPeakChannel = 60;

/// Relative value of channel i in the result file fixture: 0 at channel 1, 0.5 at channel 2,
/// 1 at channel 60, otherwise (i mod 50) / 100 (so 0 at channels 150, 300 and 750).
double fixtureValue(int channel)
{
    // Channel 1 is 0 so that the first line of every width reads 0.00000 (or 0.0000E+00) whatever
    // the format.
    if (channel == 1) {
        return 0;
    }
    // Gives the 5.0000E-01 expected from channel 2 in the exponent value row.
    if (channel == 2) {
        return 0.5;
    }
    if (channel == kPeakChannel) {
        return 1;
    }
    // For example, channel 3 gives 0.03, channel 49 gives 0.49 and channel 50 gives 0. This branch
    // never exceeds 0.49, so channel 60 stays the one maximum in every width.
    return (channel % 50) / 100.0;
}

/// A spectrum result file of `count` channels of `width` keV, written as the calculation writes
/// it: "0000.0, 0.00000" lines and a scale line, CR LF.
QByteArray resultFile(int count, double width)
{
    // Each record is the energy i × width with one decimal, zero padded to six characters, then
    // the value with five decimals. For i = 3 at 0.5 keV this gives "0001.5, 0.03000"; for i = 150
    // at 1.0 keV it gives "0150.0, 0.00000".
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        text += QByteArray::number(i * width, 'f', 1).rightJustified(6, '0') + ", " +
                QByteArray::number(fixtureValue(i), 'f', 5) + "\r\n";
    }
    // The scale line comes after the last record. The unreadable file rows depend on each record
    // having exactly this shape so that they can cut it at known byte offsets.
    return text + " 1234.5\r\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly without Append truncates an existing file, so a rewrite leaves none of the old
    // bytes.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    // An unreadable or missing file yields an empty array, so comparisons against expected content
    // fail instead of stopping the test.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList listTexts(const QListWidget *list)
{
    // Row texts in list order; for List1, row 0 is the header and row n is channel n.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts.append(list->item(row)->text());
    }
    return texts;
}

int channelCountOf(int mode)
{
    // Mode 1 gives 750 channels, mode 2 gives 300, and any other mode gives 150. With widthOf,
    // each mode spans 150 keV: 750 × 0.2 = 300 × 0.5 = 150 × 1.0.
    return mode == 1 ? 750 : mode == 2 ? 300 : 150;
}

double widthOf(int mode)
{
    // Channel width in keV for the same modes as channelCountOf.
    return mode == 1 ? 0.2 : mode == 2 ? 0.5 : 1.0;
}

} // namespace

// Each private slot is a test function; a slot ending in _data supplies the rows of the test of
// the same name.
class TestDataExportDialog final : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before, and cleanup after, every test function and every data row, so no row
    // sees another's files or dialog.
    void init();
    void cleanup();
    void openingState();
    void reopeningRestoresTheOpeningState();
    void previewLine_data();
    void previewLine();
    void spaceChosenAfterPreviewIsSavedAfterANewPreview();
    void optionChangeClearsThePreview_data();
    void optionChangeClearsThePreview();
    void resultFileNotWrittenByTheWindow_data();
    void resultFileNotWrittenByTheWindow();
    void existingFileIsReplacedOnlyWhenConfirmed_data();
    void existingFileIsReplacedOnlyWhenConfirmed();
    void realQuestionDefaultsToNo();
    void programFilesAreRefused_data();
    void programFilesAreRefused();
    void otherLetterCaseIsAnotherFile();
    void commandFacesAreFlat_data();
    void commandFacesAreFlat();
    void typedExtensionIsKept();
    void totalNormalisationSumsToOne();
    void maximumNormalisationWritesOneAtThePeak();
    void previewTwiceGivesIdenticalLines();
    void clearDisablesOk();
    void unreadableResultFile_data();
    void unreadableResultFile();
    void emptyResultFile();
    void emptyNameIsRefused();
    void unwritableTarget_data();
    void unwritableTarget();
    void unwritableFileSystem_data();
    void unwritableFileSystem();
    void fileHasCrLfLineEnds();
    void existingFileIsReplaced();
    void chosenFolderIsUsedAndKept();
    void arrowAndEnterMoveTheFocus();
    void savePathKeepsTheSeparatorAfterTheRoot();

private:
    // The cleaned path of the temporary folder; the tests build expected paths and message texts
    // from it.
    QString folder() const { return QDir::cleanPath(m_dir->path()); }

    void useWidth(int mode);
    void writeResult(const QByteArray &bytes);
    void click(const char *name);
    void typeName(const QString &name);
    void previewAndSave(const QString &name);

    // Looks up a named child widget of the dialog through the shared test helper.
    template <typename T> T *child(const char *name)
    {
        return testsupport::child<T>(m_form.data(), name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<calc::CalcState> m_state;
    std::unique_ptr<testsupport::FakeMainWindow> m_main;
    std::unique_ptr<testsupport::RecordingMessages> m_messages;
    // A QPointer becomes null if the dialog is destroyed elsewhere, and deleting a null pointer
    // does nothing, so cleanup stays harmless.
    QPointer<dialogs::DataExportDialog> m_form;
};

void TestDataExportDialog::init()
{
    // A fresh temporary folder per test, with an empty "sub" folder that the folder list tests
    // open.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("sub")));
    // The state and the fake window must exist before useWidth, which writes into both.
    m_state = std::make_unique<calc::CalcState>();
    m_main = std::make_unique<testsupport::FakeMainWindow>();
    useWidth(2);
    m_messages = std::make_unique<testsupport::RecordingMessages>();
    // The user confirms every replacement unless a test answers No.
    m_messages->answer = true;
    // The dialog gets the fake window as its link to the main window and the temporary folder as
    // its starting folder. It is opened at once, so every test starts from the opening state.
    m_form = new dialogs::DataExportDialog(*m_main, folder());
    m_form->open();
}

void TestDataExportDialog::cleanup()
{
    // The dialog goes first because it holds a reference to the fake window. The temporary folder
    // goes last, and destroying it removes every file the test wrote.
    delete m_form;
    m_messages.reset();
    m_main.reset();
    m_state.reset();
    m_dir.reset();
}

void TestDataExportDialog::useWidth(int mode)
{
    // Sets the width in the calculation state and in what the fake window reports, then writes a
    // matching result file. For example, mode 2 writes 300 channels of 0.5 keV, ending at
    // "0150.0".
    m_state->ChannelWidthMode = static_cast<calc::ChannelWidth>(mode);
    m_main->width = m_state->ChannelWidthMode;
    writeResult(resultFile(channelCountOf(mode), widthOf(mode)));
}

void TestDataExportDialog::writeResult(const QByteArray &bytes)
{
    // As a draw of the main window does: the file, and the digest the window keeps of it.
    writeFile(folder() + QStringLiteral("/B_SPCTL.temp"), bytes);
    // The digest covers the exact bytes. A later write of other bytes without this call leaves the
    // digest stale, which resultFileNotWrittenByTheWindow uses on purpose.
    m_main->digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

void TestDataExportDialog::click(const char *name)
{
    auto *widget = child<QWidget>(name);
    // Clicks 8 px in from the left edge at half height instead of the centre.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

void TestDataExportDialog::typeName(const QString &name)
{
    auto *box = child<QLineEdit>("Text1");
    // Clearing first makes the typed text replace any earlier name. keyClicks sends one key event
    // per character, as typing does.
    box->clear();
    QTest::keyClicks(box, name);
}

void TestDataExportDialog::previewAndSave(const QString &name)
{
    click("Command3");
    // OK is enabled only after a preview, so this check shows the preview succeeded before the
    // name is typed. A failed QVERIFY returns from this helper only.
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
    typeName(name);
    click("Command1");
}

void TestDataExportDialog::openingState()
{
    // Title, size and geometry are compared pixel for pixel with the dialog's fixed layout.
    QCOMPARE(m_form->windowTitle(), QStringLiteral(" スペクトルデータ保存"));
    QCOMPARE(m_form->size(), QSize(1018, 692));
    QCOMPARE(child<QListWidget>("List1")->geometry(), QRect(368, 80, 281, 574));
    QCOMPARE(child<QRadioButton>("Option6")->geometry(), QRect(16, 64, 233, 25));
    QCOMPARE(child<QRadioButton>("Option6")->parentWidget()->objectName(),
             QStringLiteral("Frame3"));
    // In each pair of options the odd-numbered one is the default.
    for (const char *name : {"Option1", "Option3", "Option5", "Option7", "Option9"}) {
        QVERIFY2(child<QRadioButton>(name)->isChecked(), name);
    }
    for (const char *name : {"Option2", "Option4", "Option6", "Option8", "Option10"}) {
        QVERIFY2(!child<QRadioButton>(name)->isChecked(), name);
    }
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QCOMPARE(child<QLineEdit>("Text1")->text(), QString());
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    // The caption comes from the fake window's default channel width caption.
    QCOMPARE(child<QLabel>("Label8")->text(), QStringLiteral("0.5 keV/ch."));
    QCOMPARE(m_form->focusWidget(), child<QLineEdit>("Text1"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(child<QToolButton>("Command3")->text(), QStringLiteral("表示"));
    QVERIFY(!child<QToolButton>("Command3")->icon().isNull());
    QVERIFY(!child<QLabel>("Picture1")->pixmap().isNull());
}

void TestDataExportDialog::reopeningRestoresTheOpeningState()
{
    // Flips every option pair away from its default, fills the list and the name, then closes the
    // dialog with Command2.
    click("Option2");
    click("Option4");
    click("Option6");
    click("Option8");
    click("Option10");
    click("Command3");
    typeName(QStringLiteral("x"));
    click("Command2");
    QVERIFY(!m_form->isVisible());

    // The caption is read again on each opening, so the new text must appear in Label8.
    m_main->caption = QStringLiteral("1.0 keV/ch.");
    m_form->open();
    for (const char *name : {"Option1", "Option3", "Option5", "Option7", "Option9"}) {
        QVERIFY2(child<QRadioButton>(name)->isChecked(), name);
    }
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QCOMPARE(child<QLineEdit>("Text1")->text(), QString());
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    QCOMPARE(child<QLabel>("Label8")->text(), QStringLiteral("1.0 keV/ch."));
}

void TestDataExportDialog::previewLine_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("line");

    // With the default maximum normalisation and a fixture peak of 1, every written value equals
    // the fixture value.
    const QString keV = QStringLiteral("  keV, Fraction");
    QTest::newRow("0.2 keV defaults, first channel")
        << 1 << QStringList{} << 1 << keV << " 0000.2, 0.00000";
    // 750 × 0.2 = 150.0 keV, written as 0150.0; 750 mod 50 = 0 gives the value 0.00000.
    QTest::newRow("0.2 keV in keV, channel 750")
        << 1 << QStringList{} << 750 << keV << " 0150.0, 0.00000";
    // 150 channels × 1.0 keV = 150 keV = 0.1500 MeV, written with four decimals.
    QTest::newRow("1.0 keV in MeV, channel 150")
        << 3 << QStringList{"Option4"} << 150 << "  MeV, Fraction"
        << " 0.1500, 0.00000";
    QTest::newRow("0.2 keV in MeV, first channel")
        << 1 << QStringList{"Option4"} << 1 << "  MeV, Fraction"
        << " 0.0002, 0.00000";
    // 0.2 keV in exponent form is 2.000E-01, with three decimals in the mantissa.
    QTest::newRow("exponent energy, 0.2 keV")
        << 1 << QStringList{"Option8"} << 1 << keV << " 2.000E-01, 0.00000";
    QTest::newRow("exponent energy, 150 keV")
        << 3 << QStringList{"Option8"} << 150 << keV << " 1.500E+02, 0.00000";
    QTest::newRow("exponent value of one half")
        << 2 << QStringList{"Option10"} << 2 << keV << " 0001.0, 5.0000E-01";
    QTest::newRow("exponent value of zero")
        << 2 << QStringList{"Option10"} << 1 << keV << " 0000.5, 0.0000E+00";
    // Channel 3 at 0.5 keV is 1.5 keV = 0.0015 MeV, and its fixture value is 0.03. With Option2
    // every comma becomes two spaces, in the header as well.
    QTest::newRow("space separated, MeV")
        << 2 << QStringList{"Option2", "Option4"} << 3 << "  MeV  Fraction"
        << " 0.0015  0.03000";
}

void TestDataExportDialog::previewLine()
{
    QFETCH(int, mode);
    QFETCH(QStringList, options);
    QFETCH(int, channel);
    QFETCH(QString, header);
    QFETCH(QString, line);

    useWidth(mode);
    for (const QString &option : options) {
        click(option.toLatin1().constData());
    }
    click("Command3");
    const QStringList shown = listTexts(child<QListWidget>("List1"));
    // The header plus one row per channel; for mode 2 that is 301 rows.
    QCOMPARE(shown.size(), channelCountOf(mode) + 1);
    QCOMPARE(shown.front(), header);
    QCOMPARE(shown[channel], line);
    // The dialog's export table holds the same text at the same index as the list shows.
    QCOMPARE(QString::fromStdString(m_form->exportTable().ExportLines[channel]), line);
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
    // A successful preview shows no message of any kind.
    QVERIFY(m_messages->all().isEmpty());
}

void TestDataExportDialog::spaceChosenAfterPreviewIsSavedAfterANewPreview()
{
    click("Command3");
    // Choosing the space separator after a preview clears it; only the second preview has the
    // lines that get saved.
    click("Option2");
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    click("Command3");
    typeName(QStringLiteral("spectrum"));
    click("Command1");

    // Space separated lines are saved with the .dat extension; comma separated lines get .csv.
    const QString path = folder() + QStringLiteral("/spectrum.dat");
    QCOMPARE(m_messages->informations(),
             QStringList{QStringLiteral("データを ") + path + QStringLiteral(" に保存しました")});
    QVERIFY(m_messages->warnings().isEmpty());
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/spectrum.csv")));
    const QList<QByteArray> lines = readFile(path).split('\n');
    // Splitting on '\n' leaves the '\r' of each CR LF ending on the line.
    QCOMPARE(lines.front(), QByteArray("  keV  Fraction\r"));
    // Channel 1 at 0.5 keV has the energy 0000.5.
    QCOMPARE(lines[1], QByteArray(" 0000.5  0.00000\r"));
    QCOMPARE(lines[2], QByteArray(" 0001.0  0.50000\r"));
    QVERIFY(!m_form->isVisible());
}

void TestDataExportDialog::optionChangeClearsThePreview_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // Each option clicked after "表示"; its partner is chosen first when it is the default.
    QTest::newRow("comma to space") << ""
                                    << "Option2";
    QTest::newRow("space to comma") << "Option2"
                                    << "Option1";
    QTest::newRow("keV to MeV") << ""
                                << "Option4";
    QTest::newRow("MeV to keV") << "Option4"
                                << "Option3";
    QTest::newRow("maximum to total") << ""
                                      << "Option6";
    QTest::newRow("total to maximum") << "Option6"
                                      << "Option5";
    QTest::newRow("decimal energy to exponent") << ""
                                                << "Option8";
    QTest::newRow("exponent energy to decimal") << "Option8"
                                                << "Option7";
    QTest::newRow("decimal value to exponent") << ""
                                               << "Option10";
    QTest::newRow("exponent value to decimal") << "Option10"
                                               << "Option9";
}

void TestDataExportDialog::optionChangeClearsThePreview()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    if (!before.isEmpty()) {
        click(before.toLatin1().constData());
    }
    click("Command3");
    // The header plus the 300 channels of the default width, mode 2.
    QCOMPARE(child<QListWidget>("List1")->count(), 301);
    QVERIFY(child<QPushButton>("Command1")->isEnabled());

    click(after.toLatin1().constData());
    QVERIFY(child<QRadioButton>(after.toLatin1().constData())->isChecked());
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    typeName(QStringLiteral("changed"));
    click("Command1");
    // OK is pressed on a cleared preview: no file whose name starts with "changed" may appear, no
    // message may be shown, and the dialog stays open.
    QVERIFY(QDir(folder()).entryList({QStringLiteral("changed*")}, QDir::Files).isEmpty());
    QVERIFY(m_messages->all().isEmpty());
    QVERIFY(m_form->isVisible());
}

void TestDataExportDialog::resultFileNotWrittenByTheWindow_data()
{
    QTest::addColumn<bool>("drawnBefore");
    // The first row replaces the file after a preview, so its bytes no longer match the digest.
    // The second row clears the digest, so the fake window also reports no spectrum width.
    QTest::newRow("another run replaced it") << true;
    QTest::newRow("no spectrum drawn in the window") << false;
}

void TestDataExportDialog::resultFileNotWrittenByTheWindow()
{
    QFETCH(bool, drawnBefore);
    if (drawnBefore) {
        click("Command3");
        QCOMPARE(child<QListWidget>("List1")->count(), 301);
        // kestrane-calc --result-file in the same folder, with another width's channels.
        writeFile(folder() + QStringLiteral("/B_SPCTL.temp"), resultFile(750, 0.2));
    } else {
        // With an empty digest, spectrumWidth of the fake window returns no value.
        m_main->digest.clear();
    }
    click("Command3");
    QCOMPARE(m_messages->warnings(),
             QStringList{dialogs::staleResultMessage(QStringLiteral("B_SPCTL.temp"))});
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());

    // The window's next draw writes the file again and the preview works.
    useWidth(2);
    click("Command3");
    QCOMPARE(child<QListWidget>("List1")->count(), 301);
    QCOMPARE(m_messages->warnings().size(), 1);
}

void TestDataExportDialog::existingFileIsReplacedOnlyWhenConfirmed_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file and the dialog") << false;
    QTest::newRow("Yes replaces the file") << true;
}

void TestDataExportDialog::existingFileIsReplacedOnlyWhenConfirmed()
{
    QFETCH(bool, yes);
    const QString path = folder() + QStringLiteral("/old.csv");
    const QByteArray previous("previous content\r\n");
    writeFile(path, previous);
    // The recording sink answers the replacement question with this value.
    m_messages->answer = yes;
    previewAndSave(QStringLiteral("old"));

    QCOMPARE(m_messages->questions(),
             QStringList{path + QStringLiteral(" は既に存在します。\n上書きしますか？")});
    QVERIFY(m_messages->warnings().isEmpty());
    if (yes) {
        QVERIFY(readFile(path).startsWith("  keV, Fraction\r\n"));
        QCOMPARE(m_messages->informations().size(), 1);
        QVERIFY(!m_form->isVisible());
    } else {
        QCOMPARE(readFile(path), previous);
        QVERIFY(m_messages->informations().isEmpty());
        QVERIFY(m_form->isVisible());
        QVERIFY(child<QPushButton>("Command1")->isEnabled());
        // Declining creates nothing beside the result file and the old file.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), (QStringList{"B_SPCTL.temp", "old.csv"}));
    }
}

void TestDataExportDialog::realQuestionDefaultsToNo()
{
    const QString path = folder() + QStringLiteral("/old.csv");
    writeFile(path, "previous");
    // With no sink, the dialog shows a real message box, and this test answers it.
    widgets::setMessageSink(nullptr);
    QString shown;
    bool noIsDefault = false;
    // Answers the box with Enter once it is up, as a user accepting the default does.
    QTimer answerer;
    // The timer fires inside the event loop the modal box runs, every 20 ms, until the box is the
    // active modal widget.
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        answerer.stop();
        shown = box->text();
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No) &&
                      box->button(QMessageBox::Yes) != nullptr;
        // Return triggers the default button, so a default of No must leave the old file as it
        // was.
        QTest::keyClick(box, Qt::Key_Return);
    });
    answerer.start();
    previewAndSave(QStringLiteral("old"));
    // The sink is restored before the checks, so a failed check that returns early does not leave
    // later tests without it.
    widgets::setMessageSink(m_messages.get());
    QCOMPARE(shown, path + QStringLiteral(" は既に存在します。\n上書きしますか？"));
    QVERIFY(noIsDefault);
    QCOMPARE(readFile(path), QByteArray("previous"));
    QVERIFY(m_form->isVisible());
}

void TestDataExportDialog::programFilesAreRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("refused");

    // Setup words: "table" writes MUs05.dat in the working folder; "a -> b" makes a link a that
    // points at b; an XDG_ name points that environment variable at a share folder in the test's
    // folder and puts the table there.
    QTest::newRow("0.5 keV table by its name") << "table"
                                               << "MUs05"
                                               << "Option2"
                                               << "MUs05.dat";
    // MUs02 is refused by its name even though no such file exists yet.
    QTest::newRow("0.2 keV table not present yet") << ""
                                                   << "MUs02"
                                                   << "Option2"
                                                   << "MUs02.dat";
    QTest::newRow("a link to the table") << "link.dat -> MUs05.dat"
                                         << "link"
                                         << "Option2"
                                         << "MUs05.dat";
    QTest::newRow("a link to the result file") << "result.csv -> B_SPCTL.temp"
                                               << "result"
                                               << "Option1"
                                               << "B_SPCTL.temp";
    // The link sub/back leads back to the working folder, so saving MUs05 in sub/back would reach
    // the table.
    QTest::newRow("the working folder through a link") << "table, sub/back -> ."
                                                       << "MUs05"
                                                       << "Option2"
                                                       << "MUs05.dat";
    // The tables the calculation finds outside the working folder.
    QTest::newRow("the table in the user's data folder") << "XDG_DATA_HOME"
                                                         << "MUs05"
                                                         << "Option2"
                                                         << "MUs05.dat";
    QTest::newRow("the table in an installed data folder") << "XDG_DATA_DIRS"
                                                           << "MUs05"
                                                           << "Option2"
                                                           << "MUs05.dat";
}

void TestDataExportDialog::programFilesAreRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(QString, separator);
    QFETCH(QString, refused);

    QString table = folder() + QStringLiteral("/MUs05.dat");
    const QByteArray tableText("0.5, 1, 2, 3, 4\n");
    // A data folder of the lookup, pointed into the test's folder for this row only.
    const QByteArray variable = setup.startsWith(QStringLiteral("XDG_")) ? setup.toLatin1() : "";
    const QByteArray savedVariable = variable.isEmpty() ? QByteArray() : qgetenv(variable);
    // The scope guard puts the variable back on every exit, including the early return of a failed
    // QVERIFY.
    const auto restore = qScopeGuard([&] {
        if (!variable.isEmpty()) {
            qputenv(variable, savedVariable);
        }
    });
    if (!variable.isEmpty()) {
        qputenv(variable, QFile::encodeName(folder() + QStringLiteral("/share")));
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("share/kestrane")));
        table = folder() + QStringLiteral("/share/kestrane/MUs05.dat");
        writeFile(table, tableText);
    }
    if (setup.startsWith(QStringLiteral("table"))) {
        writeFile(table, tableText);
    }
    if (setup.contains(QStringLiteral(" -> "))) {
        // section(-1) takes the last comma-separated part: "table, sub/back -> ." becomes
        // "sub/back -> .", which splits into "sub/back" and ".".
        const QStringList link =
            setup.section(QStringLiteral(", "), -1).split(QStringLiteral(" -> "));
        if (link[1] == QStringLiteral(".")) {
            // QFile::link takes the target first and then the link name; here the link points at
            // the working folder itself.
            QVERIFY(QFile::link(folder(), folder() + QLatin1Char('/') + link[0]));
        } else {
            // Writes the table so that the link target exists; for the result file row this only
            // adds the table beside it.
            writeFile(table, tableText);
            QVERIFY(QFile::link(folder() + QLatin1Char('/') + link[1],
                                folder() + QLatin1Char('/') + link[0]));
        }
    }
    QString target = folder();
    // Opens the linked folder by clicks, so the dialog's save folder is reached through the link.
    if (setup.endsWith(QStringLiteral("sub/back -> ."))) {
        target += QStringLiteral("/sub/back");
        QVERIFY(testsupport::openFolderByClicks(child<QListWidget>("Dir1"), target));
    } else if (!variable.isEmpty()) {
        target += QStringLiteral("/share/kestrane");
        QVERIFY(testsupport::openFolderByClicks(child<QListWidget>("Dir1"), target));
    }
    // Kept so that the check after the refusal can show the result file was not touched.
    const QByteArray result = readFile(folder() + QStringLiteral("/B_SPCTL.temp"));

    // The separator decides the extension: Option2 makes "link" into link.dat, and Option1 makes
    // "result" into result.csv.
    click(separator.toLatin1().constData());
    previewAndSave(name);
    QCOMPARE(m_messages->warnings(), QStringList{dialogs::ownFileMessage(refused)});
    QVERIFY(m_messages->warnings().front().contains(refused));
    QVERIFY(m_messages->questions().isEmpty());
    QVERIFY(m_messages->informations().isEmpty());
    QVERIFY(m_form->isVisible());
    QCOMPARE(readFile(folder() + QStringLiteral("/B_SPCTL.temp")), result);
    // Refusing MUs02 must not create it.
    if (setup.isEmpty()) {
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/MUs02.dat")));
    } else if (refused == QStringLiteral("MUs05.dat")) {
        QCOMPARE(readFile(table), tableText);
    }
}

void TestDataExportDialog::otherLetterCaseIsAnotherFile()
{
    const QString table = folder() + QStringLiteral("/MUs05.dat");
    writeFile(table, "0.5, 1, 2, 3, 4\n");
    // On a file system that ignores letter case, the lower case name already opens the table, and
    // the test cannot tell the two apart.
    if (QFile::exists(folder() + QStringLiteral("/mus05.dat"))) {
        QSKIP("the file system ignores letter case: the table itself is refused");
    }
    click("Option2");
    // With Option2, "mus05" is saved as mus05.dat, which differs from the table only in letter
    // case.
    previewAndSave(QStringLiteral("mus05"));
    QVERIFY(m_messages->warnings().isEmpty());
    QCOMPARE(m_messages->informations().size(), 1);
    QVERIFY(readFile(folder() + QStringLiteral("/mus05.dat")).startsWith("  keV  Fraction"));
    QCOMPARE(readFile(table), QByteArray("0.5, 1, 2, 3, 4\n"));
}

void TestDataExportDialog::typedExtensionIsKept()
{
    previewAndSave(QStringLiteral("spectrum.csv"));
    // The extension is added to whatever was typed, so "spectrum.csv" becomes spectrum.csv.csv.
    QVERIFY(QFile::exists(folder() + QStringLiteral("/spectrum.csv.csv")));
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/spectrum.csv")));
}

void TestDataExportDialog::totalNormalisationSumsToOne()
{
    // Option6 normalises by the total, so each value becomes its fixture value divided by the sum
    // of all 300.
    click("Option6");
    previewAndSave(QStringLiteral("total"));

    double sum = 0;
    for (int i = 1; i <= 300; ++i) {
        sum += fixtureValue(i);
    }
    double normalisedSum = 0;
    for (int i = 1; i <= 300; ++i) {
        // Compared exactly because the dialog is expected to make the same single division.
        QCOMPARE(m_form->exportTable().ExportValues[i], fixtureValue(i) / sum);
        normalisedSum += m_form->exportTable().ExportValues[i];
    }
    QVERIFY(std::fabs(normalisedSum - 1) < 1e-12);

    const QList<QByteArray> lines = readFile(folder() + QStringLiteral("/total.csv")).split('\n');
    // 302 parts: the header, 300 records, and the empty piece after the final CR LF.
    QCOMPARE(lines.size(), 302);
    double written = 0;
    for (int i = 1; i <= 300; ++i) {
        // Takes the text after the last comma of each line, which is the value.
        written += lines[i].trimmed().split(',').back().trimmed().toDouble();
    }
    // Each of the 300 values is rounded to five decimals.
    QVERIFY2(std::fabs(written - 1) <= 300 * 0.000005, qPrintable(QString::number(written)));
}

void TestDataExportDialog::maximumNormalisationWritesOneAtThePeak()
{
    previewAndSave(QStringLiteral("peak"));
    const QList<QByteArray> lines = readFile(folder() + QStringLiteral("/peak.csv")).split('\n');
    QByteArray largest;
    int largestLine = 0;
    for (int i = 1; i <= 300; ++i) {
        const QByteArray value = lines[i].trimmed().split(',').back().trimmed();
        // Byte order works as number order here because every value has the same "0.xxxxx" shape
        // as "1.00000".
        if (value > largest) {
            largest = value;
            largestLine = i;
        }
    }
    QCOMPARE(largest, QByteArray("1.00000"));
    QCOMPARE(largestLine, kPeakChannel);
    // Channel 60 at 0.5 keV is 30.0 keV.
    QCOMPARE(lines[kPeakChannel], QByteArray(" 0030.0, 1.00000\r"));
}

void TestDataExportDialog::previewTwiceGivesIdenticalLines()
{
    click("Option6");
    click("Command3");
    const QStringList first = listTexts(child<QListWidget>("List1"));
    // A copy of the values, taken before the second preview rebuilds them.
    const calc::ChannelArray values = m_form->exportTable().ExportValues;
    click("Command3");
    // A second preview must give the same list again, not add to it.
    QCOMPARE(listTexts(child<QListWidget>("List1")), first);
    QCOMPARE(m_form->exportTable().ExportValues, values);
}

void TestDataExportDialog::clearDisablesOk()
{
    click("Command3");
    // Command4 clears the list and disables OK.
    click("Command4");
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    // The export table still holds the previewed lines after the clear, yet OK writes nothing.
    QCOMPARE(m_form->exportTable().ExportLines[1], std::string(" 0000.5, 0.00000"));
    typeName(QStringLiteral("cleared"));
    click("Command1");
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/cleared.csv")));
    QVERIFY(m_messages->all().isEmpty());
    QVERIFY(m_form->isVisible());
}

void TestDataExportDialog::unreadableResultFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("content");

    // "missing" leaves the file deleted, because empty content is not written back.
    QTest::newRow("missing") << 2 << QByteArray();
    QTest::newRow("fewer records than the width needs (width changed)")
        << 1 << resultFile(300, 0.5);
    QTest::newRow("a field that is not a number")
        << 3 << resultFile(150, 1.0).replace("0003.0, 0.03000", "0003.0, x");
    // Each record is 17 bytes, so 2702 = 158 × 17 + 16 keeps 158 whole records and all of the
    // 159th except its final '\n'.
    QTest::newRow("cut inside a record") << 2 << resultFile(300, 0.5).left(2702);
    QTest::newRow("cut after the energy of the last record")
        << 3 << resultFile(150, 1.0).left(resultFile(150, 1.0).indexOf("0150.0,") + 7);
}

void TestDataExportDialog::unreadableResultFile()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, content);

    // A good preview first enables OK, so the later checks show that a failed preview disables it
    // again.
    click("Command3");
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
    // Changes the width without writing a file of that width.
    m_state->ChannelWidthMode = static_cast<calc::ChannelWidth>(mode);
    m_main->width = m_state->ChannelWidthMode;
    const QString result = folder() + QStringLiteral("/B_SPCTL.temp");
    QVERIFY(QFile::remove(result));
    if (!content.isEmpty()) {
        // writeResult also updates the digest, so the failure comes from reading the file, not
        // from a digest mismatch.
        writeResult(content);
    }
    click("Command3");
    QCOMPARE(m_messages->warnings().size(), 1);
    QVERIFY(m_messages->warnings().front().contains(QStringLiteral("B_SPCTL.temp")));
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    QVERIFY(m_form->isVisible());
}

void TestDataExportDialog::emptyResultFile()
{
    const QString result = folder() + QStringLiteral("/B_SPCTL.temp");
    const QByteArray complete = readFile(result);
    // The digest stays that of the complete bytes, so writing the same bytes back later makes it
    // match again.
    writeFile(result, QByteArray());
    click("Command3");
    QCOMPARE(m_messages->warnings().size(), 1);
    QVERIFY(m_messages->warnings().front().contains(QStringLiteral("B_SPCTL.temp")));
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());

    // Once the calculation has written the file again, the preview works.
    writeFile(result, complete);
    click("Command3");
    // The restored file passes the digest check, and the preview fills again without a second
    // warning.
    QCOMPARE(child<QListWidget>("List1")->count(), 301);
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
    QCOMPARE(m_messages->warnings().size(), 1);
}

void TestDataExportDialog::emptyNameIsRefused()
{
    click("Command3");
    click("Command1");
    QCOMPARE(m_messages->warnings(), QStringList{QStringLiteral("ファイル名を入力して下さい")});
    QVERIFY(m_messages->informations().isEmpty());
    // Nothing besides the result file may be written.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"B_SPCTL.temp"});
    QVERIFY(m_form->isVisible());
}

void TestDataExportDialog::unwritableTarget_data()
{
    // The rows come from the shared helper, using the base name "spectrum" and the .csv extension.
    testsupport::UnwritableTarget::addRows(QStringLiteral("spectrum"), QStringLiteral(".csv"));
}

void TestDataExportDialog::unwritableTarget()
{
    const testsupport::UnwritableTarget target(m_form, folder(), QStringLiteral(".csv"));
    // The helper reports setup failures through QTest; the test stops here when one happened.
    if (QTest::currentTestFailed()) {
        return;
    }
    previewAndSave(target.typedName());
    target.verifyRefused(*m_messages, m_form);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The dialog stays usable.
    if (!target.folderBecomesAFile()) {
        typeName(QStringLiteral("fine"));
        click("Command1");
        QVERIFY(QFile::exists(folder() + QStringLiteral("/fine.csv")));
    }
}

void TestDataExportDialog::unwritableFileSystem_data()
{
    // The system's reason in the interface's own words.
    testsupport::UnwritableFolder::addRows(QStringLiteral("読み取り専用のファイルシステムです"));
}

void TestDataExportDialog::unwritableFileSystem()
{
    const testsupport::UnwritableFolder target(folder(), QStringLiteral("kept.csv"));
    // The helper gives a reason when the unwritable folder cannot be set up, and the test is
    // skipped then.
    if (!target.skipReason().isEmpty()) {
        QSKIP(qPrintable(target.skipReason()));
    }
    // The preview comes first, in the working folder; the folder list then opens the unwritable
    // folder.
    click("Command3");
    QVERIFY(testsupport::openFolderByClicks(child<QListWidget>("Dir1"), target.folder()));
    typeName(QStringLiteral("kept"));
    click("Command1");
    target.verifyRefused(*m_messages, m_form);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The dialog stays usable: back in the working folder the previewed lines are saved.
    QVERIFY(testsupport::openFolderByClicks(child<QListWidget>("Dir1"), folder()));
    click("Command1");
    QCOMPARE(m_messages->informations().size(), 1);
    QVERIFY(readFile(folder() + QStringLiteral("/kept.csv")).startsWith("  keV, Fraction\r\n"));
}

void TestDataExportDialog::fileHasCrLfLineEnds()
{
    // Mode 3 gives 150 channels of 1.0 keV.
    useWidth(3);
    click("Option2");
    previewAndSave(QStringLiteral("ends"));
    const QByteArray bytes = readFile(folder() + QStringLiteral("/ends.dat"));
    QVERIFY(bytes.endsWith("\r\n"));
    // 151 lines: the header plus 150 records. Equal counts of CR, LF and CR LF mean no bare CR and
    // no bare LF.
    QCOMPARE(bytes.count("\r\n"), 151);
    QCOMPARE(bytes.count('\n'), 151);
    QCOMPARE(bytes.count('\r'), 151);
    QVERIFY(bytes.startsWith("  keV  Fraction\r\n 0001.0  0.00000\r\n 0002.0  0.50000\r\n"));
    QVERIFY(bytes.endsWith(" 0150.0  0.00000\r\n"));
}

void TestDataExportDialog::existingFileIsReplaced()
{
    // The old content is longer than the new first line, so a file overwritten in place would
    // still contain "previous".
    writeFile(folder() + QStringLiteral("/old.csv"),
              "previous content that is longer than one line");
    // The recording sink answers Yes by default, as set in init.
    previewAndSave(QStringLiteral("old"));
    const QByteArray bytes = readFile(folder() + QStringLiteral("/old.csv"));
    QVERIFY(bytes.startsWith("  keV, Fraction\r\n"));
    QVERIFY(!bytes.contains("previous"));
    QCOMPARE(m_messages->informations().size(), 1);
}

void TestDataExportDialog::chosenFolderIsUsedAndKept()
{
    writeFile(folder() + QStringLiteral("/sub/existing.dat"), "x");
    auto *folders = child<QListWidget>("Dir1");
    const QList<QListWidgetItem *> sub =
        folders->findItems(QStringLiteral("sub"), Qt::MatchExactly);
    QCOMPARE(sub.size(), 1);
    // A single click on "sub" opens it, and File1 then lists its files.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                      folders->visualItemRect(sub.front()).center());
    QCOMPARE(listTexts(child<QListWidget>("File1")), QStringList{"existing.dat"});

    previewAndSave(QStringLiteral("inside"));
    const QString path = folder() + QStringLiteral("/sub/inside.csv");
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_messages->informations(),
             QStringList{QStringLiteral("データを ") + path + QStringLiteral(" に保存しました")});

    // The next opening keeps the folder and re-reads its files.
    m_form->open();
    QCOMPARE(listTexts(child<QListWidget>("File1")), (QStringList{"existing.dat", "inside.csv"}));
}

void TestDataExportDialog::arrowAndEnterMoveTheFocus()
{
    auto *name = child<QLineEdit>("Text1");
    auto *ok = child<QPushButton>("Command1");
    child<QListWidget>("List1")->setFocus();
    // A click on the picture moves the focus back to the name box, away from List1.
    QTest::mouseClick(child<QLabel>("Picture1"), Qt::LeftButton);
    QCOMPARE(m_form->focusWidget(), name);
    // Without a preview OK is disabled and cannot take the focus.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(m_form->focusWidget(), name);
    click("Command3");
    name->setFocus();
    // After a preview, Return in the name box moves the focus to OK and does not save; the empty
    // message list shows that.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(m_form->focusWidget(), ok);
    QVERIFY(m_messages->all().isEmpty());
}

void TestDataExportDialog::savePathKeepsTheSeparatorAfterTheRoot()
{
    // A separator is added even after the root, so "/" and "spectrum" give "//spectrum.csv".
    QCOMPARE(
        dialogs::savePath(QStringLiteral("/"), QStringLiteral("spectrum"), QStringLiteral(".csv")),
        QStringLiteral("//spectrum.csv"));
    QCOMPARE(dialogs::savePath(QStringLiteral("/home/u"), QStringLiteral("spectrum"),
                               QStringLiteral(".dat")),
             QStringLiteral("/home/u/spectrum.dat"));
}

void TestDataExportDialog::commandFacesAreFlat_data()
{
    QTest::addColumn<QString>("name");
    // Each row names one command button whose face must be flat.
    QTest::newRow("show, picture above its caption") << "Command3";
    QTest::newRow("clear") << "Command4";
    QTest::newRow("OK, disabled before a preview") << "Command1";
    QTest::newRow("cancel") << "Command2";
}

void TestDataExportDialog::commandFacesAreFlat()
{
    QFETCH(QString, name);
    // Renders the button into an image, so the sampled colours are those painted by the widget
    // itself.
    const QImage image = child<QWidget>(name.toLatin1().constData())->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // Six points, each 3 px inside an edge or corner, must all show the flat face colour 255, 255,
    // 192.
    for (const QPoint &p : {QPoint(3, 3), QPoint(w - 4, 3), QPoint(3, h - 4), QPoint(w - 4, h - 4),
                            QPoint(3, h / 2), QPoint(w - 4, h / 2)}) {
        QVERIFY2(QColor(image.pixel(p)) == QColor(255, 255, 192),
                 qPrintable(QStringLiteral("%1,%2 is %3")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(QColor(image.pixel(p)).name())));
    }
    // The style's outline is kept around the face.
    QVERIFY(qGray(image.pixel(0, h / 2)) < 200);
    // The bottom edge at mid width must also show the darker outline.
    QVERIFY(qGray(image.pixel(w / 2, h - 1)) < 200);
}

// QTEST_MAIN creates the application object that the widgets need. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDataExportDialog)
#include "test_dataexportdialog.moc"
