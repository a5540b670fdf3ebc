/*
 * Drives the material filter dialog. A material file (.ele or .mix) is chosen in File1, a
 * thickness in millimetres is typed into Text2 and Command1 is clicked. On success the shared
 * CalcState gains one extra filter: its thickness in centimetres and one attenuation coefficient
 * per energy channel in FilterMu. The fake main window records the list line it draws as
 * "pos"/"print" surface calls. init() fills a temporary folder with two good materials, a .txt
 * file and several broken files that each have one defect. It then opens the dialog against a
 * CalcState in Medium channel width, and the tests read the state, the window's records and the
 * recorded messages.
 */
#include <cmath>
#include <memory>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "calcstate.h"
#include "childwidget.h"
#include "dialogfakes.h"
#include "materialfilterdialog.h"
#include "recordingmessages.h"
#include "tolerance.h"
#include "typing.h"

namespace {

// Titles are the first line of the material files and come back as MaterialName and in the printed
// list line.
const QString kTitle = QStringLiteral("テスト材 Tm");
const QString kOtherTitle = QStringLiteral("Second (mix)");

/// A material whose summed coefficient follows mu(E) = 2e-6 E^-3 per cm (E in MeV) exactly at
/// its records, so log-log interpolation reproduces the power law between them.
QByteArray powerLawMaterial(const QString &title)
{
    return title.toUtf8() + "\n2.0\n3\n"
                            "0.001, 0, 0, 1000, 0, 0\n"
                            "0.01, 0, 0, 1, 0, 0\n"
                            "0.2, 0, 0, 1.25E-4, 0, 0\n";
}

double powerLawMu(double energyMeV)
{
    // Reference the computed coefficients are compared with, e.g. 2e-6 / 0.15^3 at 150 keV.
    return 2e-6 / (energyMeV * energyMeV * energyMeV);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using CallList = std::vector<std::string>;

} // namespace

class TestMaterialFilterDialog final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutFromTheTwipTable();
    void okWithNothingShowsOnlyTheMaterialMessage();
    void okWithoutThicknessAsksForIt();
    void thickness_data();
    void thickness();
    void refusedThicknessIsSelected_data();
    void refusedThicknessIsSelected();
    void clickShowsTitleAndMovesFocus();
    void enterInThicknessMovesFocusToOk();
    void reopeningKeepsTheSelection();
    void thirdFilterDisablesTheCommandAtOnce();
    void brokenFileChangesNothing_data();
    void brokenFileChangesNothing();
    void coefficientsFollowTheMaterial();
    void widthChangeKeepsEarlierCoefficients();
    void okIgnoredWhileCalculating();
    void cancelHidesWithoutChange();
    void closeBoxDestroysTheDialog();
    void shippedMaterialFileIsAccepted_data();
    void shippedMaterialFileIsAccepted();
    void listIsReadAfreshAtEachOpening();
    void longNameIsCutBeforeTheThickness_data();
    void longNameIsCutBeforeTheThickness();
    void unitCaptionShowsItsWholeText();

private:
    QString folder() const { return m_dir->path(); }

    void clickFile(const QString &name);
    void typeThickness(const QString &text);
    void clickOk();
    void addFilter(const QString &file, const QString &thickness);

    template <typename T> T *child(const char *name)
    {
        return testsupport::child<T>(m_form.data(), name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<calc::CalcState> m_state;
    std::unique_ptr<testsupport::FakeMainWindow> m_main;
    std::unique_ptr<testsupport::RecordingMessages> m_messages;
    QPointer<dialogs::MaterialFilterDialog> m_form;
};

// Broken files each differ from a good one in one way: a non-numeric field, a record count of 0 or
// 121, a first energy of 2 keV, a last energy of 150 keV, a NaN coefficient, or, for gone.ele,
// removal during the test.
void TestMaterialFilterDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString base = folder() + QLatin1Char('/');
    writeFile(base + QStringLiteral("good.ele"), powerLawMaterial(kTitle));
    writeFile(base + QStringLiteral("other.mix"), powerLawMaterial(kOtherTitle));
    writeFile(base + QStringLiteral("ignored.txt"), powerLawMaterial(kTitle));
    // Valid records shared by zero.ele and many.ele, so only their declared counts are at fault.
    const QByteArray records = "0.001, 0, 0, 1000, 0, 0\n0.2, 0, 0, 1.25E-4, 0, 0\n";
    writeFile(base + QStringLiteral("field.ele"),
              "Bad field\n2.0\n2\n0.001, 0, 0, 1000, 0, 0\n0.2, 0, abc, 1.25E-4, 0, 0\n");
    writeFile(base + QStringLiteral("zero.ele"), "Zero records\n2.0\n0\n" + records);
    writeFile(base + QStringLiteral("many.ele"), "Too many\n2.0\n121\n" + records);
    writeFile(base + QStringLiteral("late.ele"),
              "Starts late\n2.0\n2\n0.002, 0, 0, 1000, 0, 0\n0.2, 0, 0, 1.25E-4, 0, 0\n");
    writeFile(base + QStringLiteral("short.ele"),
              "Ends early\n2.0\n2\n0.001, 0, 0, 1000, 0, 0\n0.15, 0, 0, 1.25E-4, 0, 0\n");
    writeFile(base + QStringLiteral("nan.ele"),
              "Not a number\n2.0\n2\n0.001, 0, 0, NaN, 0, 0\n0.2, 0, 0, 1.25E-4, 0, 0\n");
    writeFile(base + QStringLiteral("gone.ele"), powerLawMaterial(QStringLiteral("Gone")));

    m_state = std::make_unique<calc::CalcState>();
    // Medium width puts channel i at 0.5 keV x i, so channels 1 to 300 reach 150 keV;
    // coefficientsFollowTheMaterial relies on this.
    m_state->ChannelWidthMode = calc::ChannelWidth::Medium;
    m_main = std::make_unique<testsupport::FakeMainWindow>();
    m_main->state = m_state.get();
    m_messages = std::make_unique<testsupport::RecordingMessages>();
    // The dialog writes into m_state and draws through m_main; it lists files from the temporary
    // folder.
    m_form = new dialogs::MaterialFilterDialog(*m_state, *m_main, folder());
    m_form->open();
}

void TestMaterialFilterDialog::cleanup()
{
    delete m_form;
    m_messages.reset();
    m_main.reset();
    m_state.reset();
    m_dir.reset();
}

void TestMaterialFilterDialog::clickFile(const QString &name)
{
    auto *files = child<QListWidget>("File1");
    const QList<QListWidgetItem *> found = files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    // File1 is only 118 pixels high and holds nine or more names, so the item is scrolled into
    // view before its centre is clicked.
    files->scrollToItem(found.front());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(found.front()).center());
}

void TestMaterialFilterDialog::typeThickness(const QString &text)
{
    auto *box = child<QLineEdit>("Text2");
    box->clear();
    // Text is entered through typeText, including the full-width characters of the thickness rows.
    testsupport::typeText(box, text);
}

void TestMaterialFilterDialog::clickOk()
{
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
}

// Each addition starts with open(), as when the command is chosen again. An empty file name clicks
// nothing and relies on the selection kept from the last opening.
void TestMaterialFilterDialog::addFilter(const QString &file, const QString &thickness)
{
    m_form->open();
    if (!file.isEmpty()) {
        clickFile(file);
    }
    typeThickness(thickness);
    clickOk();
}

void TestMaterialFilterDialog::layoutFromTheTwipTable()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("任意フィルター設定"));
    QCOMPARE(m_form->size(), QSize(482, 197));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(m_form->isWindow());
    QCOMPARE(child<QListWidget>("File1")->geometry(), QRect(24, 48, 177, 118));
    QCOMPARE(child<QLineEdit>("Text2")->geometry(), QRect(272, 88, 81, 21));
    QCOMPARE(child<QPushButton>("Command1")->geometry(), QRect(256, 136, 73, 33));
    QCOMPARE(child<QPushButton>("Command2")->text(), QStringLiteral("Cancel"));
    QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("フィルターを選択"));
    // Only the material files, sorted.
    auto *files = child<QListWidget>("File1");
    QStringList names;
    for (int row = 0; row < files->count(); ++row) {
        names.append(files->item(row)->text());
    }
    // ignored.txt is absent: only .ele and .mix files are listed, sorted by name.
    QCOMPARE(names, (QStringList{"field.ele", "gone.ele", "good.ele", "late.ele", "many.ele",
                                 "nan.ele", "other.mix", "short.ele", "zero.ele"}));
    // Centred on the screen at the first opening, up to the window frame's few pixels.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY((m_form->geometry().center() - centre).manhattanLength() <= 8);
}

void TestMaterialFilterDialog::okWithNothingShowsOnlyTheMaterialMessage()
{
    clickOk();
    // With no material chosen only the material warning appears, not also the one about the
    // missing thickness.
    QCOMPARE(m_messages->warnings(), QStringList{QStringLiteral("フィルター材質が未選択です。")});
    QVERIFY(m_messages->informations().isEmpty());
    QCOMPARE(m_state->ExtraFilterCount, 0);
    QVERIFY(m_main->surface.calls().empty());
    QVERIFY(m_form->isVisible());
}

void TestMaterialFilterDialog::okWithoutThicknessAsksForIt()
{
    clickFile(QStringLiteral("good.ele"));
    clickOk();
    QCOMPARE(m_messages->warnings(),
             QStringList{QStringLiteral("フィルターの厚さを入力して下さい。")});
    QCOMPARE(m_state->ExtraFilterCount, 0);
    QVERIFY(m_main->surface.calls().empty());
    QVERIFY(m_form->isVisible());
}

void TestMaterialFilterDialog::thickness_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<QString>("listed");

    // Any non-blank-empty text is accepted: the leading number is read after blanks are dropped,
    // and no number gives 0. "２，５" gives 2 because the comma ends the number, and "-0" is accepted
    // as 0, not refused as negative.
    QTest::newRow("a single blank is not empty and reads 0") << " " << 0.0 << "0mm";
    QTest::newRow("letters only read 0") << "abc" << 0.0 << "0mm";
    QTest::newRow("0.2 listed without rounding residue") << "0.2" << 0.2 << "0.2mm";
    QTest::newRow("whole number") << "1" << 1.0 << "1mm";
    QTest::newRow("leading number before a unit") << "2.5mm" << 2.5 << "2.5mm";
    QTest::newRow("blanks inside the number are ignored") << " 1 0" << 10.0 << "10mm";
    // Typed with a Japanese input method: full-width forms fold to ASCII before the rule.
    QTest::newRow("full-width digits and point") << "０.２" << 0.2 << "0.2mm";
    QTest::newRow("full-width exponent") << "５Ｅ－１" << 0.5 << "0.5mm";
    QTest::newRow("negative zero is 0") << "-0" << 0.0 << "0mm";
    QTest::newRow("full-width comma still ends the number") << "２，５" << 2.0 << "2mm";
}

void TestMaterialFilterDialog::thickness()
{
    QFETCH(QString, typed);
    QFETCH(double, millimetres);
    QFETCH(QString, listed);

    addFilter(QStringLiteral("good.ele"), typed);
    QVERIFY(m_messages->all().isEmpty());
    QCOMPARE(m_state->ExtraFilterCount, 1);
    // Slot 1 is the first extra filter; thickness is stored in cm, e.g. "2.5mm" becomes 0.25.
    QCOMPARE(m_state->FilterThickness[1], millimetres * 0.1);
    // The dialog hands the window the material and the thickness in mm; the window writes the
    // line.
    QCOMPARE(m_main->thicknessesAdded, QList<double>{millimetres});
    // The first list row is drawn at y = 2: the title at x = 2, the thickness at x = 60 without
    // rounding residue. Later rows move down 12 units each.
    const CallList expected{"pos 2,2", "print " + kTitle.toStdString(), "pos 60,2",
                            "print " + listed.toStdString()};
    QCOMPARE(m_main->surface.calls(), expected);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_main->filterCommandChanges.isEmpty());
    // A zero thickness still gets positive coefficients, but exp(-mu x 0) = 1, so the filter lets
    // everything through.
    if (millimetres == 0) {
        for (int i = 1; i <= 300; ++i) {
            QVERIFY(m_state->FilterMu[1][i] > 0);
            QCOMPARE(std::exp(-m_state->FilterMu[1][i] * m_state->FilterThickness[1]), 1.0);
        }
    }
}

void TestMaterialFilterDialog::refusedThicknessIsSelected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("negative");

    // The empty row is refused without the word for a negative value; the negative rows must
    // include it.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("negative") << "-2" << true;
    QTest::newRow("negative fraction") << "-0.5" << true;
    QTest::newRow("negative with a unit") << "-1mm" << true;
    QTest::newRow("full-width sign and exponent") << "－５Ｅ－１" << true;
}

void TestMaterialFilterDialog::refusedThicknessIsSelected()
{
    QFETCH(QString, typed);
    QFETCH(bool, negative);

    addFilter(QStringLiteral("good.ele"), typed);
    QCOMPARE(m_messages->warnings().size(), 1);
    QCOMPARE(m_messages->warnings().front().contains(QStringLiteral("負の値")), negative);
    QCOMPARE(m_state->ExtraFilterCount, 0);
    QVERIFY(m_main->surface.calls().empty());
    QVERIFY(m_form->isVisible());
    auto *box = child<QLineEdit>("Text2");
    QCOMPARE(box->text(), typed);
    // The refused text is selected and focused, so the next typing replaces it.
    QCOMPARE(box->selectedText(), typed);
    QCOMPARE(m_form->focusWidget(), box);

    // What the user types next replaces the refused text.
    testsupport::typeText(box, QStringLiteral("0.2"));
    QCOMPARE(box->text(), QStringLiteral("0.2"));
    clickOk();
    QCOMPARE(m_state->ExtraFilterCount, 1);
    // After the refusal the same material and dialog accept 0.2 mm, stored as 0.02 cm.
    QCOMPARE(m_state->FilterThickness[1], 0.02);
    QCOMPARE(m_main->surface.calls().back(), std::string("print 0.2mm"));
}

void TestMaterialFilterDialog::clickShowsTitleAndMovesFocus()
{
    QCOMPARE(child<QLabel>("Label5")->text(), QString());
    QCOMPARE(child<QLineEdit>("Text2")->text(), QString());
    clickFile(QStringLiteral("other.mix"));
    // A click reads the file's title into Label5 and MaterialName at once, before OK and without
    // adding a filter.
    QCOMPARE(child<QLabel>("Label5")->text(), kOtherTitle);
    QCOMPARE(QString::fromStdString(m_state->MaterialName), kOtherTitle);
    QCOMPARE(m_form->focusWidget(), child<QLineEdit>("Text2"));
    QCOMPARE(m_state->ExtraFilterCount, 0);
}

void TestMaterialFilterDialog::enterInThicknessMovesFocusToOk()
{
    auto *box = child<QLineEdit>("Text2");
    box->setFocus();
    // Return in an empty thickness box leaves the focus where it is; once text is typed, Return
    // moves it to OK.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_form->focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_form->focusWidget(), child<QPushButton>("Command1"));
    // Enter moves the focus only; nothing was accepted.
    QCOMPARE(m_state->ExtraFilterCount, 0);
    QVERIFY(m_form->isVisible());
}

void TestMaterialFilterDialog::reopeningKeepsTheSelection()
{
    addFilter(QStringLiteral("good.ele"), QStringLiteral("1"));
    QVERIFY(!m_form->isVisible());
    m_form->open();
    QVERIFY(m_form->isVisible());
    // Reopening clears the title label and thickness box but keeps the list selection, so typing a
    // thickness alone reuses good.ele.
    QCOMPARE(child<QLabel>("Label5")->text(), QString());
    QCOMPARE(child<QLineEdit>("Text2")->text(), QString());
    QCOMPARE(child<QListWidget>("File1")->selectedItems().size(), 1);
    QCOMPARE(child<QListWidget>("File1")->selectedItems().front()->text(),
             QStringLiteral("good.ele"));
    typeThickness(QStringLiteral("3"));
    clickOk();
    QCOMPARE(m_state->ExtraFilterCount, 2);
    QCOMPARE(m_state->FilterThickness[2], 3 * 0.1);
    // Same material at the same channel width, so filter 2's coefficients equal filter 1's.
    QCOMPARE(m_state->FilterMu[2], m_state->FilterMu[1]);
    const std::string name = "print " + kTitle.toStdString();
    const CallList expected{"pos 2,2",  name, "pos 60,2",  "print 1mm",
                            "pos 2,14", name, "pos 60,14", "print 3mm"};
    QCOMPARE(m_main->surface.calls(), expected);
}

void TestMaterialFilterDialog::thirdFilterDisablesTheCommandAtOnce()
{
    addFilter(QStringLiteral("good.ele"), QStringLiteral("1"));
    addFilter(QStringLiteral("other.mix"), QStringLiteral("2"));
    QVERIFY(m_main->filterCommandChanges.isEmpty());
    addFilter(QStringLiteral("good.ele"), QStringLiteral("0.2"));
    // Only the third filter reports a single change of the window's filter command to false; the
    // first two report none.
    QCOMPARE(m_main->filterCommandChanges, QList<bool>{false});
    QCOMPARE(m_state->ExtraFilterCount, 3);
    const CallList expected{
        "pos 2,2",  "print " + kTitle.toStdString(),      "pos 60,2",  "print 1mm",
        "pos 2,14", "print " + kOtherTitle.toStdString(), "pos 60,14", "print 2mm",
        "pos 2,26", "print " + kTitle.toStdString(),      "pos 60,26", "print 0.2mm"};
    QCOMPARE(m_main->surface.calls(), expected);
    // The window receives each filter as its number followed by the title.
    QCOMPARE(m_main->filtersAdded, QStringList({"1 " + kTitle, "2 " + kOtherTitle, "3 " + kTitle}));
    QVERIFY(m_messages->all().isEmpty());
}

void TestMaterialFilterDialog::brokenFileChangesNothing_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("a field that is not a number") << "field.ele";
    QTest::newRow("record count 0") << "zero.ele";
    QTest::newRow("record count 121") << "many.ele";
    QTest::newRow("first energy above 1 keV") << "late.ele";
    QTest::newRow("last energy not above 150 keV") << "short.ele";
    QTest::newRow("NaN written as a coefficient") << "nan.ele";
    QTest::newRow("file removed after the list was read") << "gone.ele";
}

void TestMaterialFilterDialog::brokenFileChangesNothing()
{
    QFETCH(QString, file);

    addFilter(QStringLiteral("other.mix"), QStringLiteral("1"));
    QCOMPARE(m_state->ExtraFilterCount, 1);
    // A full copy of the state, taken before the broken file, to show afterwards that nothing in
    // it moved.
    const auto before = std::make_unique<calc::CalcState>(*m_state);
    const CallList listBefore = m_main->surface.calls();

    // The list is read when the dialog opens; a file may go before it is clicked.
    m_form->open();
    if (file == QStringLiteral("gone.ele")) {
        QVERIFY(QFile::remove(folder() + QStringLiteral("/gone.ele")));
    }
    clickFile(file);
    typeThickness(QStringLiteral("2"));
    clickOk();
    const QStringList warnings = m_messages->warnings();
    QVERIFY(!warnings.isEmpty());
    for (const QString &warning : warnings) {
        // Every warning must name the file it concerns.
        QVERIFY2(warning.contains(file), qPrintable(warning));
    }
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_state->ExtraFilterCount, 1);
    QCOMPARE(m_state->FilterMu, before->FilterMu);
    QCOMPARE(m_state->FilterThickness, before->FilterThickness);
    QCOMPARE(m_main->surface.calls(), listBefore);
    QVERIFY(m_main->filterCommandChanges.isEmpty());
    QCOMPARE(m_main->filtersAdded, QStringList{"1 " + kOtherTitle});

    // The dialog stays usable: a good file is accepted afterwards as filter 2.
    clickFile(QStringLiteral("good.ele"));
    clickOk();
    QCOMPARE(m_state->ExtraFilterCount, 2);
    QCOMPARE(m_main->surface.calls().back(), std::string("print 2mm"));
}

void TestMaterialFilterDialog::coefficientsFollowTheMaterial()
{
    addFilter(QStringLiteral("good.ele"), QStringLiteral("1"));
    for (int i = 2; i <= 300; ++i) {
        // Channel i is at 0.5 keV x i: i = 2 is 1 keV, the first record, and i = 300 is 150 keV.
        // Channel 1 (0.5 keV) lies below the data and is checked separately.
        const double energy = 0.5 * (0.001 * i);
        QVERIFY2(testsupport::closeRelative(m_state->FilterMu[1][i], powerLawMu(energy), 1e-12),
                 qPrintable(QString::number(i)));
    }
    // Below the first record the coefficient is held at channel 2's value; channel 301, past the
    // Medium range, stays 0.
    QCOMPARE(m_state->FilterMu[1][1], m_state->FilterMu[1][2]);
    QCOMPARE(m_state->FilterMu[1][301], 0.0);
}

void TestMaterialFilterDialog::widthChangeKeepsEarlierCoefficients()
{
    addFilter(QStringLiteral("good.ele"), QStringLiteral("1"));
    const calc::ChannelArray atHalfKeV = m_state->FilterMu[1];
    // Fine width puts channel 750 at 150 keV, i.e. 0.2 keV per channel, so channel 5 is 1 keV.
    m_state->ChannelWidthMode = calc::ChannelWidth::Fine;
    addFilter(QStringLiteral("other.mix"), QStringLiteral("1"));
    QCOMPARE(m_state->ExtraFilterCount, 2);
    // Changing the width does not recompute earlier filters: filter 1 keeps its Medium values and
    // its channel 750 stays 0.
    QCOMPARE(m_state->FilterMu[1], atHalfKeV);
    QCOMPARE(m_state->FilterMu[1][750], 0.0);
    QVERIFY(testsupport::closeRelative(m_state->FilterMu[2][750], powerLawMu(0.15), 1e-12));
    for (int i = 1; i <= 4; ++i) {
        // Channels 1 to 4 (0.2 to 0.8 keV) lie below the first record and copy channel 5.
        QCOMPARE(m_state->FilterMu[2][i], m_state->FilterMu[2][5]);
    }
}

void TestMaterialFilterDialog::okIgnoredWhileCalculating()
{
    clickFile(QStringLiteral("good.ele"));
    typeThickness(QStringLiteral("1"));
    // While the window reports a calculation in progress, OK is ignored with no message and
    // nothing added; it works again once running is cleared.
    m_main->running = true;
    clickOk();
    QCOMPARE(m_state->ExtraFilterCount, 0);
    QVERIFY(m_main->surface.calls().empty());
    QVERIFY(m_messages->all().isEmpty());
    QVERIFY(m_form->isVisible());
    m_main->running = false;
    clickOk();
    QCOMPARE(m_state->ExtraFilterCount, 1);
}

void TestMaterialFilterDialog::cancelHidesWithoutChange()
{
    clickFile(QStringLiteral("good.ele"));
    typeThickness(QStringLiteral("1"));
    // Cancel only hides the dialog: it still exists and the state is unchanged.
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form.isNull());
    QCOMPARE(m_state->ExtraFilterCount, 0);
    QVERIFY(m_main->surface.calls().empty());
    QVERIFY(m_messages->all().isEmpty());
}

void TestMaterialFilterDialog::closeBoxDestroysTheDialog()
{
    QVERIFY(m_form->close());
    // Posting DeferredDelete events completes the deletion that the close box starts, so the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_form.isNull());
    QCOMPARE(m_state->ExtraFilterCount, 0);
}

void TestMaterialFilterDialog::shippedMaterialFileIsAccepted_data()
{
    QTest::addColumn<QString>("file");

    // One row per material file in the data folder named at build time; the test is skipped if
    // there are none.
    const QStringList files =
        QDir(QStringLiteral(KESTRANE_DATA_DIR))
            .entryList({QStringLiteral("*.ele"), QStringLiteral("*.mix")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        QSKIP("no material files shipped in the data folder");
    }
    for (const QString &file : files) {
        QTest::newRow(qPrintable(file)) << file;
    }
}

void TestMaterialFilterDialog::shippedMaterialFileIsAccepted()
{
    QFETCH(QString, file);

    const QString dataFolder = QStringLiteral(KESTRANE_DATA_DIR);
    QFile source(dataFolder + QLatin1Char('/') + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The expected title is the first line without carriage return or surrounding blanks, compared
    // with the trimmed MaterialName.
    const QString title = QString::fromUtf8(source.readLine()).remove(QLatin1Char('\r')).trimmed();
    // A new dialog lists the data folder instead of the temporary one. Fine width lets all 750
    // channels be checked as finite and positive.
    delete m_form;
    m_state->ChannelWidthMode = calc::ChannelWidth::Fine;
    m_form = new dialogs::MaterialFilterDialog(*m_state, *m_main, dataFolder);
    addFilter(file, QStringLiteral("0.1"));

    QVERIFY2(m_messages->all().isEmpty(),
             qPrintable(m_messages->all().isEmpty() ? QString() : m_messages->all().front().text));
    QCOMPARE(m_state->ExtraFilterCount, 1);
    QCOMPARE(QString::fromStdString(m_state->MaterialName).trimmed(), title);
    for (int i = 1; i <= 750; ++i) {
        QVERIFY(std::isfinite(m_state->FilterMu[1][i]) && m_state->FilterMu[1][i] > 0);
    }
    const CallList expected{"pos 2,2", "print " + m_state->MaterialName, "pos 60,2", "print 0.1mm"};
    QCOMPARE(m_main->surface.calls(), expected);
}

void TestMaterialFilterDialog::listIsReadAfreshAtEachOpening()
{
    auto *files = child<QListWidget>("File1");
    QVERIFY(files->findItems(QStringLiteral("copied.ele"), Qt::MatchExactly).isEmpty());
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());

    // Files added or removed while the dialog is hidden show up at the next opening.
    writeFile(folder() + QStringLiteral("/copied.ele"), powerLawMaterial(kOtherTitle));
    QVERIFY(QFile::remove(folder() + QStringLiteral("/gone.ele")));
    m_form->open();
    QCOMPARE(files->findItems(QStringLiteral("copied.ele"), Qt::MatchExactly).size(), 1);
    QVERIFY(files->findItems(QStringLiteral("gone.ele"), Qt::MatchExactly).isEmpty());

    addFilter(QStringLiteral("copied.ele"), QStringLiteral("1"));
    QVERIFY(m_messages->all().isEmpty());
    QCOMPARE(m_state->ExtraFilterCount, 1);
    QCOMPARE(QString::fromStdString(m_state->MaterialName), kOtherTitle);
}

void TestMaterialFilterDialog::longNameIsCutBeforeTheThickness_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<double>("charWidth");

    // Four units per character: the name column (x = 2 up to 2 units before x = 60) holds 14.
    QTest::newRow("fits exactly") << QStringLiteral("ガドリニウム酸硫化物蛍光体ａ")
                                  << QStringLiteral("ガドリニウム酸硫化物蛍光体ａ") << 4.0;
    QTest::newRow("one character too many") << QStringLiteral("ガドリニウム酸硫化物蛍光体ａｂ")
                                            << QStringLiteral("ガドリニウム酸硫化物蛍光体…") << 4.0;
    QTest::newRow("far too long") << QStringLiteral("Gadolinium oxysulphide screen fine")
                                  << QStringLiteral("Gadolinium ox…") << 4.0;
    // Three units per character: 18 end before the gap (54 units), 19 would reach into it.
    QTest::newRow("cut at the column gap") << QStringLiteral("Gadolinium oxysulphide screen")
                                           << QStringLiteral("Gadolinium oxysul…") << 3.0;
}

void TestMaterialFilterDialog::longNameIsCutBeforeTheThickness()
{
    QFETCH(QString, title);
    QFETCH(QString, printed);
    QFETCH(double, charWidth);
    // The fake surface's character width sets how many characters the dialog can fit.
    m_main->surface.setCharWidth(charWidth);
    writeFile(folder() + QStringLiteral("/long.ele"), powerLawMaterial(title));
    addFilter(QStringLiteral("long.ele"), QStringLiteral("0.1"));
    QVERIFY(m_messages->all().isEmpty());
    const CallList expected{"pos 2,2", "print " + printed.toStdString(), "pos 60,2", "print 0.1mm"};
    QCOMPARE(m_main->surface.calls(), expected);
    // 56 units is the most the printed name may take.
    QVERIFY(m_main->surface.textWidth(printed.toStdString()) <= 60 - 2 - 2);
    // Only the list is shortened: the material keeps its name.
    QCOMPARE(QString::fromStdString(m_state->MaterialName), title);
}

void TestMaterialFilterDialog::unitCaptionShowsItsWholeText()
{
    auto *label = child<QLabel>("Label3");
    QCOMPARE(label->text(), QStringLiteral("mm"));
    // The label must be at least as wide as "mm" in its own font, so no part of the caption is
    // clipped.
    QVERIFY(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

QTEST_MAIN(TestMaterialFilterDialog)
#include "test_materialfilterdialog.moc"
