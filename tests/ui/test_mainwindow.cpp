/*
 * Tests the main window's inputs, options and commands: the defaults, how typed numbers are read
 * and clamped, refusal of negative thicknesses, the reference cycle, options locked after a draw
 * and released by Command3, the dialog hooks, the filter list, and the painting of buttons and
 * captions. Each test row gets a fresh Session and main window through pressOk. Results are
 * checked both on the widgets and in the shared calc::CalcState returned by ui::programState().
 * Several tests write that state directly, as a dialog would, then click commands to see what is
 * cleared and what is kept. Drawing is a click on Command1, and graph images are compared with
 * testsupport::emptyGraph or with earlier copies.
 */
#include <memory>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "calcstate.h"
#include "filterlist.h"
#include "graphview.h"
#include "materialfile.h"
#include "tolerance.h"
#include "windowfixture.h"

using testsupport::click;
using testsupport::typeInto;

class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaults_data();
    void defaults();
    void voltageClamping_data();
    void voltageClamping();
    void otherInputs_data();
    void otherInputs();
    void negativeThicknessIsRefused_data();
    void negativeThicknessIsRefused();
    void referenceCycle();
    void optionsLockedAfterDrawReleasedByReset();
    void resetRestoresDefaultsButKeepsAngleAndRectifier_data();
    void resetRestoresDefaultsButKeepsAngleAndRectifier();
    void quantityTitles_data();
    void quantityTitles();
    void channelWidthOptions_data();
    void channelWidthOptions();
    void rectifierOptionsStayEnabled();
    void filterReleaseCommand();
    void dialogCommandsCallTheirHooks();
    void linkReportsTheWindow();
    void windowWritesItsFilterLines();
    void commandFacesAreFlat_data();
    void commandFacesAreFlat();
    void disabledCommandCaptionsAreGrey();
    void disabledOptionCaptionsAreGrey_data();
    void disabledOptionCaptionsAreGrey();
    void unitCaptionsShowTheirWholeText_data();
    void unitCaptionsShowTheirWholeText();

private:
    // Returns the window from pressOk, or null. The exposure wait's result is discarded, so only
    // the caller's null check can fail the row.
    ui::MainWindow *openMain();
    void draw();

    template <class T> T *at(const char *name) const { return testsupport::child<T>(m_main, name); }

    // Finds the radio button named Option followed by n; for example, option(16) finds Option16.
    QRadioButton *option(int n) const;

    // The main window's graph as returned by graphImage, compared against emptyGraph or against
    // earlier snapshots.
    QImage graph() const { return m_main->graphImage(); }

    // Created in init and reset in cleanup, so no state from the window's widgets survives into
    // the next row.
    std::unique_ptr<testsupport::Session> m_session;
    ui::MainWindow *m_main = nullptr;
};

void TestMainWindow::initTestCase()
{
    testsupport::setUpApplication();
}

void TestMainWindow::init()
{
    m_session = std::make_unique<testsupport::Session>();
    // A session whose folder could not be created ends the row before any window opens.
    QVERIFY(m_session->folder.isValid());
    m_main = openMain();
    QVERIFY(m_main != nullptr);
}

void TestMainWindow::cleanup()
{
    // The window came from the session, so the pointer is dropped before the session is reset.
    m_main = nullptr;
    m_session.reset();
}

ui::MainWindow *TestMainWindow::openMain()
{
    ui::MainWindow *main = m_session->pressOk();
    if (main != nullptr) {
        (void)QTest::qWaitForWindowExposed(main);
    }
    return main;
}

void TestMainWindow::draw()
{
    click(at<QPushButton>("Command1"));
}

QRadioButton *TestMainWindow::option(int n) const
{
    // The number is formatted into the name and converted to Latin-1, because the object-name
    // lookup takes a const char pointer.
    return at<QRadioButton>(QStringLiteral("Option%1").arg(n).toLatin1().constData());
}

void TestMainWindow::defaults_data()
{
    QTest::addColumn<bool>("changeFirst");
    QTest::newRow("first opening") << false;
    // This row changes nearly everything and then closes and reopens, so the shared checks below
    // prove that reopening restores the defaults.
    QTest::newRow("reopened after inputs, reference, filters and a draw") << true;
}

void TestMainWindow::defaults()
{
    QFETCH(bool, changeFirst);
    // The state object outlives the window, so the same reference can be checked after the close
    // and reopen.
    calc::CalcState &state = ui::programState();
    if (changeFirst) {
        typeInto(at<QLineEdit>("Text1"), QStringLiteral("80"));
        typeInto(at<QLineEdit>("Text2"), QStringLiteral("4"));
        typeInto(at<QLineEdit>("Text3"), QStringLiteral("1"));
        typeInto(at<QLineEdit>("Text4"), QStringLiteral("0.2"));
        typeInto(at<QLineEdit>("Text5"), QStringLiteral("20"));
        click(option(9));
        click(option(11));
        click(option(17));
        click(option(3));
        click(at<QCheckBox>("Check1"));
        // Three material filters as the filter dialog leaves them.
        state.ExtraFilterCount = 3;
        // A non-zero value placed so that its clearing can be seen after reopening.
        state.FilterMu[2][10] = 5;
        // Disabling the filter command, as the dialog does, so that its enabled state after
        // reopening shows a reset.
        m_main->setFilterCommandEnabled(false);
        draw();
        // Command7 is enabled after the draw, so seeing it disabled later shows the reopened
        // window reset it.
        QVERIFY(at<QPushButton>("Command7")->isEnabled());

        // QPointer becomes null once the window is deleted, which proves the close destroyed the
        // window rather than only hiding it.
        QPointer<ui::MainWindow> old = m_main;
        m_main->close();
        // Closing the main window brings the start window back.
        QVERIFY(m_session->start->isVisible());
        // Flushing deferred deletions makes any deleteLater on the closed window run now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        // The draw wrote its result file, named by a relative path and so placed in the working
        // directory.
        QVERIFY(QFile::exists(QStringLiteral("B_SPCTL.temp")));
        m_main = openMain();
        QVERIFY(m_main != nullptr);
    }

    QVERIFY(m_main->isVisible());
    QVERIFY(!m_session->start->isVisible());
    QCOMPARE(m_main->windowTitle(),
             QStringLiteral("Diagnostic X-ray Spectrum by the Tucker's formula"));
    QCOMPARE(at<QLabel>("Label36")->text(), QStringLiteral("by Tucker"));
    QCOMPARE(at<QLabel>("Label35")->text(), QStringLiteral("by Tucker"));
    QCOMPARE(at<QLineEdit>("Text1")->text(), QStringLiteral("100"));
    QCOMPARE(at<QLineEdit>("Text2")->text(), QStringLiteral("2.5"));
    QCOMPARE(at<QLineEdit>("Text3")->text(), QStringLiteral("0"));
    QCOMPARE(at<QLineEdit>("Text4")->text(), QStringLiteral("0"));
    QCOMPARE(at<QLineEdit>("Text5")->text(), QStringLiteral("12"));
    QVERIFY(at<QLineEdit>("Text6")->text().isEmpty());
    QVERIFY(at<QLineEdit>("Text7")->text().isEmpty());
    // Options 1, 7, 10 and 16 are the checked defaults.
    for (const int n : {1, 7, 10, 16}) {
        QVERIFY2(option(n)->isChecked(), qPrintable(QStringLiteral("Option%1").arg(n)));
    }
    // Every listed option must be enabled; 13 and 14 are not part of this check.
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17}) {
        QVERIFY2(option(n)->isEnabled(), qPrintable(QStringLiteral("Option%1").arg(n)));
    }
    QCOMPARE(at<QLabel>("Label12")->text(), QStringLiteral("0.5 keV/ch."));
    QCOMPARE(at<QLabel>("Label25")->text(), QStringLiteral("相対フルエンス"));
    QVERIFY(!at<QCheckBox>("Check1")->isChecked());
    QVERIFY(at<QCheckBox>("Check1")->isEnabled());
    QVERIFY(!at<QPushButton>("Command7")->isEnabled());
    QVERIFY(!at<QPushButton>("Command8")->isEnabled());
    QVERIFY(at<QPushButton>("Command4")->isEnabled());
    QVERIFY(at<QPushButton>("Command5")->isEnabled());
    QVERIFY(!at<QWidget>("Line6")->isVisible());
    QVERIFY(!at<QWidget>("Line7")->isVisible());
    // The graph must equal the empty graph built by testsupport::emptyGraph(1), pixel for pixel.
    QCOMPARE(graph(), testsupport::emptyGraph(1));

    QCOMPARE(state.QuantityMode, calc::Quantity::PhotonFluence);
    QCOMPARE(state.ChannelWidthMode, calc::ChannelWidth::Medium);
    QCOMPARE(state.RectifierMode, calc::Waveform::ConstantPotential);
    QCOMPARE(state.ReferenceMode, calc::Reference::None);
    QCOMPARE(state.ExtraFilterCount, 0);
    QCOMPARE(m_main->cursor().CursorActive, 0);
    QCOMPARE(state.SpectrumMax, 0.0);
    QCOMPARE(state.FilterMu[2][10], 0.0);
    // No spectrum channel from the earlier draw is left non-zero.
    QCOMPARE(testsupport::lastNonZeroChannel(state), 0);
}

void TestMainWindow::voltageClamping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("kv");

    // Each row gives the typed text, the text Text1 should show after the draw, and the voltage
    // the state should hold. Values below 30 become 30 and values above 150 become 150, and the
    // box is rewritten; values inside the range keep the typed text.
    QTest::newRow("above the range") << "200"
                                     << "150" << 150.0;
    QTest::newRow("below the range") << "10"
                                     << "30" << 30.0;
    // Text that reads as 0 is treated like any other value below 30.
    QTest::newRow("empty reads 0") << ""
                                   << "30" << 30.0;
    QTest::newRow("letters read 0") << "abc"
                                    << "30" << 30.0;
    QTest::newRow("just below 30") << "29.5"
                                   << "30" << 30.0;
    // 1e3 reads as 1000 and is lowered to 150.
    QTest::newRow("exponent 1e3") << "1e3"
                                  << "150" << 150.0;
    // Blanks between the digits are skipped and reading stops at the unit, so 1 20 kV reads 120.
    // That is inside the range, so the text stays as typed.
    QTest::newRow("blank inside the digits, unit after") << "1 20 kV"
                                                         << "1 20 kV" << 120.0;
    QTest::newRow("exactly 30 passes") << "30"
                                       << "30" << 30.0;
    QTest::newRow("exactly 150 passes") << "150"
                                        << "150" << 150.0;
    // Strict comparisons: a text reading exactly 30 or 150 is never rewritten.
    QTest::newRow("150.0 stays as typed") << "150.0"
                                          << "150.0" << 150.0;
    QTest::newRow("30.0 stays as typed") << "30.0"
                                         << "30.0" << 30.0;
    QTest::newRow("between, unrounded") << "87.5"
                                        << "87.5" << 87.5;
    QTest::newRow("just above 150") << "150.5"
                                    << "150" << 150.0;
    // Typed with a Japanese input method: full-width forms fold to ASCII before the rule.
    QTest::newRow("full-width digits") << "１００"
                                       << "１００" << 100.0;
    QTest::newRow("full-width below the range") << "２０"
                                                << "30" << 30.0;
    // The full-width text folds to 1e2, which is 100.
    QTest::newRow("full-width exponent") << "１ｅ２"
                                         << "１ｅ２" << 100.0;
}

void TestMainWindow::voltageClamping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, kv);

    typeInto(at<QLineEdit>("Text1"), typed);
    // The box holds exactly the typed text before the draw, so any later change comes from the
    // draw.
    QCOMPARE(at<QLineEdit>("Text1")->text(), typed);
    draw();

    // Clamping raises no warning.
    QVERIFY2(m_session->messages.warnings().isEmpty(),
             qPrintable(m_session->messages.warnings().join('\n')));
    QCOMPARE(at<QLineEdit>("Text1")->text(), shown);
    const calc::CalcState &state = ui::programState();
    QCOMPARE(state.TubeVoltage, kv);
    // The spectrum was computed for that voltage: channels 2 .. 2 * kV - 1 (0.5 keV wide) only.
    QCOMPARE(testsupport::lastNonZeroChannel(state), static_cast<int>(2 * kv) - 1);
}

void TestMainWindow::otherInputs_data()
{
    QTest::addColumn<QString>("inherent");
    QTest::addColumn<QString>("aluminium");
    QTest::addColumn<QString>("copper");
    QTest::addColumn<QString>("angle");
    // Expected thicknesses are in cm: 2.5 mm typed gives 0.25.
    QTest::addColumn<double>("inherentCm");
    QTest::addColumn<double>("aluminiumCm");
    QTest::addColumn<double>("copperCm");
    QTest::addColumn<double>("degrees");

    QTest::newRow("defaults") << "2.5"
                              << "0"
                              << "0"
                              << "12" << 0.25 << 0.0 << 0.0 << 12.0;
    // The comma ends the number, so 2,5 reads 2 mm, which is 0.2 cm.
    QTest::newRow("comma is no decimal separator") << "2,5"
                                                   << "1"
                                                   << "0.1"
                                                   << "12" << 0.2 << 0.1 << 0.01 << 12.0;
    QTest::newRow("empty added aluminium is none") << "2.5"
                                                   << ""
                                                   << "0"
                                                   << "16" << 0.25 << 0.0 << 0.0 << 16.0;
    // -0 is accepted as zero rather than refused as negative.
    QTest::newRow("negative zero is 0") << "2.5"
                                        << "-0"
                                        << "0"
                                        << "12" << 0.25 << 0.0 << 0.0 << 12.0;
    // Units after a number are ignored: 3 mm gives 0.3 cm, 0.05 mm Cu gives 0.005 cm, and 12.5 deg
    // gives 12.5.
    QTest::newRow("unit after the angle") << "3 mm"
                                          << "0"
                                          << "0.05"
                                          << "12.5 deg" << 0.3 << 0.0 << 0.005 << 12.5;
    // Full-width digits and the full-width point fold to ASCII, so the Cu entry reads 0.1 mm,
    // which is 0.01 cm.
    QTest::newRow("full-width digits and point") << "２.５"
                                                 << "１"
                                                 << "０．１"
                                                 << "１５" << 0.25 << 0.1 << 0.01 << 15.0;
    QTest::newRow("full-width comma is no decimal separator either")
        << "２，５"
        << "0"
        << "0"
        << "12" << 0.2 << 0.0 << 0.0 << 12.0;
    QTest::newRow("angle just below 90") << "2.5"
                                         << "0"
                                         << "0"
                                         << "89.999" << 0.25 << 0.0 << 0.0 << 89.999;
}

void TestMainWindow::otherInputs()
{
    QFETCH(QString, inherent);
    QFETCH(QString, aluminium);
    QFETCH(QString, copper);
    QFETCH(QString, angle);
    QFETCH(double, inherentCm);
    QFETCH(double, aluminiumCm);
    QFETCH(double, copperCm);
    QFETCH(double, degrees);

    typeInto(at<QLineEdit>("Text2"), inherent);
    typeInto(at<QLineEdit>("Text3"), aluminium);
    typeInto(at<QLineEdit>("Text4"), copper);
    typeInto(at<QLineEdit>("Text5"), angle);
    draw();

    const calc::CalcState &state = ui::programState();
    // A relative tolerance of 1e-12 allows last-bit differences from the mm-to-cm division.
    QVERIFY(testsupport::closeRelative(state.InherentFilterAl, inherentCm, 1e-12));
    QVERIFY(testsupport::closeRelative(state.AddedFilterAl, aluminiumCm, 1e-12));
    QVERIFY(testsupport::closeRelative(state.AddedFilterCu, copperCm, 1e-12));
    // The angle is compared exactly because it is stored without conversion.
    QCOMPARE(state.TargetAngle, degrees);
    // The boxes keep what was typed.
    QCOMPARE(at<QLineEdit>("Text2")->text(), inherent);
    QCOMPARE(at<QLineEdit>("Text3")->text(), aluminium);
    QCOMPARE(at<QLineEdit>("Text4")->text(), copper);
    QCOMPARE(at<QLineEdit>("Text5")->text(), angle);
}

void TestMainWindow::negativeThicknessIsRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // named is the start of the warning expected for that box.
    QTest::addColumn<QString>("named");

    QTest::newRow("inherent -1 mm") << "Text2"
                                    << "-1"
                                    << "固有ろ過";
    QTest::newRow("added aluminium -3 mm") << "Text3"
                                           << "-3"
                                           << "アルミ付加フィルタ";
    QTest::newRow("added copper -0.1 mm") << "Text4"
                                          << "-0.1"
                                          << "銅付加フィルタ";
    QTest::newRow("full-width sign") << "Text3"
                                     << "－１"
                                     << "アルミ付加フィルタ";
    // Even -1e-9 mm is refused: any value below zero counts, however small.
    QTest::newRow("just below 0") << "Text4"
                                  << "-1e-9 mm"
                                  << "銅付加フィルタ";
}

void TestMainWindow::negativeThicknessIsRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, named);

    auto *reference = at<QCheckBox>("Check1");
    // Check1 is ticked first, so the check below can show that the refused draw left it ticked and
    // enabled.
    click(reference);
    auto *edit = at<QLineEdit>(box.toLatin1().constData());
    typeInto(edit, typed);
    // Snapshot of the graph, to show that the refused draw leaves it unchanged.
    const QImage before = graph();
    draw();

    QCOMPARE(m_session->messages.warnings().size(), 1);
    QVERIFY2(m_session->messages.warnings().front().startsWith(named),
             qPrintable(m_session->messages.warnings().front()));
    QCOMPARE(graph(), before);
    // Command7 still disabled, Option16 still enabled and no result file: no calculation ran.
    QVERIFY(!at<QPushButton>("Command7")->isEnabled());
    QVERIFY(at<QRadioButton>("Option16")->isEnabled());
    QVERIFY(!QFile::exists(QStringLiteral("B_SPCTL.temp")));
    // Nothing was taken from the window: the reference stays asked for.
    QVERIFY(reference->isChecked() && reference->isEnabled());
    // Focus returns to the refused box with all of its text selected.
    QCOMPARE(m_main->focusWidget(), edit);
    QCOMPARE(edit->selectedText(), typed);

    // Typing replaces the refused text, and the draw goes ahead.
    testsupport::typeText(edit, QStringLiteral("0.5"));
    QCOMPARE(edit->text(), QStringLiteral("0.5"));
    draw();
    // Still one warning: the corrected draw adds none.
    QCOMPARE(m_session->messages.warnings().size(), 1);
    QVERIFY(graph() != before);
    QVERIFY(at<QPushButton>("Command7")->isEnabled());
}

void TestMainWindow::referenceCycle()
{
    calc::CalcState &state = ui::programState();
    auto *check1 = at<QCheckBox>("Check1");
    click(check1);
    QVERIFY(check1->isChecked());
    // Ticking alone leaves ReferenceMode unchanged; the change waits for the draw.
    QCOMPARE(state.ReferenceMode, calc::Reference::None);

    draw();
    // The draw fixes the reference, then unticks Check1 and disables it.
    QCOMPARE(state.ReferenceMode, calc::Reference::Fixed);
    QVERIFY(!check1->isChecked());
    QVERIFY(!check1->isEnabled());
    const double reference = state.SpectrumMax;
    QVERIFY(reference > 0);
    // The 100 kV curve's own peak equals SpectrumMax, the full scale that later curves keep.
    QCOMPARE(testsupport::spectrumPeak(state, 300), reference);

    typeInto(at<QLineEdit>("Text1"), QStringLiteral("80"));
    draw();
    // The 80 kV curve is drawn against the 100 kV full scale and stays below it.
    QCOMPARE(state.ReferenceMode, calc::Reference::Fixed);
    QCOMPARE(state.SpectrumMax, reference);
    const double peak80 = testsupport::spectrumPeak(state, 300);
    QVERIFY(peak80 > 0);
    QVERIFY(peak80 < 0.9 * reference);
    QVERIFY(!check1->isEnabled());
    // Clicking the disabled Check1 leaves it unticked.
    click(check1);
    QVERIFY(!check1->isChecked());

    // Command3 enables Check1 again and clears the reference mode.
    click(at<QPushButton>("Command3"));
    QVERIFY(check1->isEnabled());
    QCOMPARE(state.ReferenceMode, calc::Reference::None);
}

void TestMainWindow::optionsLockedAfterDrawReleasedByReset()
{
    calc::CalcState &state = ui::programState();
    draw();
    // After a draw, options 10 to 12 and 15 to 17 lock, while options 1 to 9 stay usable.
    for (const int n : {10, 11, 12, 15, 16, 17}) {
        QVERIFY2(!option(n)->isEnabled(), qPrintable(QStringLiteral("Option%1").arg(n)));
    }
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        QVERIFY2(option(n)->isEnabled(), qPrintable(QStringLiteral("Option%1").arg(n)));
    }
    QVERIFY(at<QPushButton>("Command7")->isEnabled());
    QVERIFY(at<QPushButton>("Command8")->isEnabled());

    // Clicks on the locked options change nothing: not the checks, the state or the caption.
    click(option(11));
    click(option(15));
    QVERIFY(option(10)->isChecked());
    QVERIFY(option(16)->isChecked());
    QCOMPARE(state.QuantityMode, calc::Quantity::PhotonFluence);
    QCOMPARE(state.ChannelWidthMode, calc::ChannelWidth::Medium);
    QCOMPARE(at<QLabel>("Label12")->text(), QStringLiteral("0.5 keV/ch."));

    click(at<QPushButton>("Command3"));
    for (const int n : {10, 11, 12, 15, 16, 17}) {
        QVERIFY2(option(n)->isEnabled(), qPrintable(QStringLiteral("Option%1").arg(n)));
    }
    QVERIFY(!at<QPushButton>("Command7")->isEnabled());
    QVERIFY(!at<QPushButton>("Command8")->isEnabled());
    // After the reset, the same kind of click takes effect.
    click(option(11));
    QVERIFY(option(11)->isChecked());
    QCOMPARE(state.QuantityMode, calc::Quantity::Exposure);
}

void TestMainWindow::resetRestoresDefaultsButKeepsAngleAndRectifier_data()
{
    QTest::addColumn<int>("quantityOption");
    // quantityMode is the calc::Quantity value for that option, cast from int in the test.
    QTest::addColumn<int>("quantityMode");
    QTest::newRow("fluence shown") << 10 << 1;
    QTest::newRow("exposure shown") << 11 << 2;
    QTest::newRow("energy fluence shown") << 12 << 3;
}

void TestMainWindow::resetRestoresDefaultsButKeepsAngleAndRectifier()
{
    QFETCH(int, quantityOption);
    QFETCH(int, quantityMode);
    calc::CalcState &state = ui::programState();

    click(option(quantityOption));
    click(option(17));
    click(option(9));
    click(option(2));
    click(at<QCheckBox>("Check1"));
    typeInto(at<QLineEdit>("Text1"), QStringLiteral("90"));
    typeInto(at<QLineEdit>("Text2"), QStringLiteral("3"));
    typeInto(at<QLineEdit>("Text3"), QStringLiteral("1"));
    typeInto(at<QLineEdit>("Text4"), QStringLiteral("0.1"));
    typeInto(at<QLineEdit>("Text5"), QStringLiteral("15"));
    draw();
    QCOMPARE(state.QuantityMode, static_cast<calc::Quantity>(quantityMode));
    QVERIFY(state.SpectrumMax > 0);
    // A copy of the computed spectrum, used to show that the reset leaves the array itself
    // untouched.
    const calc::ChannelArray spectrum = state.Spectrum;
    // A filter as the filter dialog leaves it, with its line in the list.
    state.ExtraFilterCount = 1;
    state.FilterMu[1][100] = 3;
    state.FilterThickness[1] = 0.05;
    // A filter line printed at 10,10, so that Picture1 is no longer blank before the reset.
    m_main->filterList().setCurrentPosition(10, 10);
    m_main->filterList().print("Cu 0.5 mm");
    m_main->setFilterCommandEnabled(false);
    const auto *picture1 = at<widgets::GraphView>("Picture1");
    QVERIFY(picture1->image() != QImage(picture1->image().size(), QImage::Format_RGB32));

    click(at<QPushButton>("Command3"));

    QCOMPARE(at<QLineEdit>("Text1")->text(), QStringLiteral("100"));
    QCOMPARE(at<QLineEdit>("Text2")->text(), QStringLiteral("2.5"));
    QCOMPARE(at<QLineEdit>("Text3")->text(), QStringLiteral("0"));
    QCOMPARE(at<QLineEdit>("Text4")->text(), QStringLiteral("0"));
    // Text5 keeps 15: the reset restores the other boxes but leaves the angle.
    QCOMPARE(at<QLineEdit>("Text5")->text(), QStringLiteral("15"));
    // Option9 and SinglePhase survive the reset as well.
    QVERIFY(option(9)->isChecked());
    QCOMPARE(state.RectifierMode, calc::Waveform::SinglePhase);
    QVERIFY(option(1)->isChecked());
    QVERIFY(option(10)->isChecked());
    QVERIFY(option(16)->isChecked());
    QCOMPARE(at<QLabel>("Label12")->text(), QStringLiteral("0.5 keV/ch."));
    QCOMPARE(at<QLabel>("Label25")->text(), QStringLiteral("相対フルエンス"));
    QVERIFY(at<QCheckBox>("Check1")->isEnabled());
    QVERIFY(!at<QCheckBox>("Check1")->isChecked());
    QVERIFY(!at<QPushButton>("Command7")->isEnabled());
    QVERIFY(!at<QPushButton>("Command8")->isEnabled());
    QVERIFY(at<QPushButton>("Command4")->isEnabled());
    QCOMPARE(state.QuantityMode, calc::Quantity::PhotonFluence);
    QCOMPARE(state.ChannelWidthMode, calc::ChannelWidth::Medium);
    QCOMPARE(state.ReferenceMode, calc::Reference::None);
    // The reset zeroes SpectrumMax, the filter count and FilterMu, but keeps FilterThickness and
    // the Spectrum array.
    QCOMPARE(state.SpectrumMax, 0.0);
    QCOMPARE(m_main->cursor().CursorActive, 0);
    QCOMPARE(state.ExtraFilterCount, 0);
    QCOMPARE(state.FilterMu[1][100], 0.0);
    QCOMPARE(state.FilterThickness[1], 0.05);
    QVERIFY(state.Spectrum == spectrum);
    // The frame of the quantity shown so far, its lower title lines repainted for fluence.
    QCOMPARE(graph(), testsupport::emptyGraph(quantityMode, 1));
    // The filter list is blank white after the reset.
    QImage white(picture1->image().size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(picture1->image(), white);
}

void TestMainWindow::quantityTitles_data()
{
    QTest::addColumn<int>("optionNumber");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::newRow("exposure") << 11 << 2 << QStringLiteral("相対照射線量");
    QTest::newRow("energy fluence") << 12 << 3 << QStringLiteral("相対エネルギー");
    // This row first switches to exposure, so that returning to fluence is a real change.
    QTest::newRow("fluence again after exposure") << 10 << 1 << QStringLiteral("相対フルエンス");
}

void TestMainWindow::quantityTitles()
{
    QFETCH(int, optionNumber);
    QFETCH(int, mode);
    QFETCH(QString, caption);

    // The extra click checks the exposure caption on the way.
    if (optionNumber == 10) {
        click(option(11));
        QCOMPARE(at<QLabel>("Label25")->text(), QStringLiteral("相対照射線量"));
    }
    click(option(optionNumber));

    QCOMPARE(ui::programState().QuantityMode, static_cast<calc::Quantity>(mode));
    QCOMPARE(at<QLabel>("Label25")->text(), caption);
    // Only the title box is repainted; the fluence frame itself stays.
    QCOMPARE(graph(), testsupport::emptyGraph(1, mode));
}

void TestMainWindow::channelWidthOptions_data()
{
    QTest::addColumn<int>("optionNumber");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    // resultLines is the newline count of the result file. Each count equals 150 / width + 1, e.g.
    // 150 / 0.5 + 1 = 301.
    QTest::addColumn<int>("resultLines");
    QTest::newRow("0.2 keV") << 15 << 1 << QStringLiteral("0.2 keV/ch.") << 751;
    QTest::newRow("0.5 keV") << 16 << 2 << QStringLiteral("0.5 keV/ch.") << 301;
    QTest::newRow("1.0 keV") << 17 << 3 << QStringLiteral("1.0 keV/ch.") << 151;
}

void TestMainWindow::channelWidthOptions()
{
    QFETCH(int, optionNumber);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(int, resultLines);

    // Option16 is already the default, so Option17 is clicked first to make selecting 16 a change.
    if (optionNumber == 16) {
        click(option(17));
    }
    click(option(optionNumber));
    QCOMPARE(ui::programState().ChannelWidthMode, static_cast<calc::ChannelWidth>(mode));
    QCOMPARE(at<QLabel>("Label12")->text(), caption);
    // channelWidthCaption must agree with the label.
    QCOMPARE(m_main->channelWidthCaption(), caption);

    draw();
    // The calculation procedure of that width wrote the result file.
    QFile result(QStringLiteral("B_SPCTL.temp"));
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll().count('\n'), resultLines);
}

void TestMainWindow::rectifierOptionsStayEnabled()
{
    calc::CalcState &state = ui::programState();
    // Option8 selects ThreePhase12Peak at once, before any draw.
    click(option(8));
    QCOMPARE(state.RectifierMode, calc::Waveform::ThreePhase12Peak);
    draw();
    const double threePhaseMax = state.SpectrumMax;
    click(option(9));
    QVERIFY(option(9)->isChecked());
    QCOMPARE(state.RectifierMode, calc::Waveform::SinglePhase);
    draw();
    // A different maximum shows the second draw used the new waveform.
    QVERIFY(state.SpectrumMax != threePhaseMax);
    // Option7 still responds after two draws: the rectifier options are never locked.
    click(option(7));
    QCOMPARE(state.RectifierMode, calc::Waveform::ConstantPotential);
}

void TestMainWindow::filterReleaseCommand()
{
    calc::CalcState &state = ui::programState();
    // Three filters set up as a dialog leaves them, with every FilterMu row filled with 2.0
    // including index 0.
    state.ExtraFilterCount = 3;
    for (int k = 1; k <= 3; ++k) {
        state.FilterMu[static_cast<std::size_t>(k)].fill(2.0);
        state.FilterThickness[static_cast<std::size_t>(k)] = 0.1 * k;
    }
    m_main->filterList().setCurrentPosition(5, 5);
    m_main->filterList().print("Pb 0.1 mm");
    m_main->setFilterCommandEnabled(false);
    // The filter set command stays disabled while three filters are set.
    QVERIFY(!at<QPushButton>("Command4")->isEnabled());

    click(at<QPushButton>("Command5"));

    // Release zeroes the count and channels 1 to kMaxChannel of each row, but leaves index 0 and
    // the thicknesses untouched.
    QCOMPARE(state.ExtraFilterCount, 0);
    for (int k = 1; k <= 3; ++k) {
        const auto &row = state.FilterMu[static_cast<std::size_t>(k)];
        QCOMPARE(row[0], 2.0);
        for (int i = 1; i <= calc::kMaxChannel; ++i) {
            QCOMPARE(row[static_cast<std::size_t>(i)], 0.0);
        }
        QCOMPARE(state.FilterThickness[static_cast<std::size_t>(k)], 0.1 * k);
    }
    QVERIFY(at<QPushButton>("Command4")->isEnabled());
    const QImage list = at<widgets::GraphView>("Picture1")->image();
    QImage white(list.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // The filter list is blank white after the release.
    QCOMPARE(list, white);
}

void TestMainWindow::dialogCommandsCallTheirHooks()
{
    // Openers are handed to the main windows built after they are set.
    m_main->close();
    // Flushing deferred deletions removes the closed window before the new openers are installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList calls;
    ui::DialogOpeners openers;
    // Each opener records its kind and the window's object name.
    openers.openMaterialFilterDialog = [&calls](ui::MainWindow &w) {
        calls << "filter " + w.objectName();
    };
    openers.openDataExportDialog = [&calls](ui::MainWindow &w) {
        calls << "data " + w.objectName();
    };
    openers.openImageExportDialog = [&calls](ui::MainWindow &w) {
        calls << "image " + w.objectName();
    };
    m_session->start->setDialogOpeners(openers);
    m_main = openMain();
    QVERIFY(m_main != nullptr);

    // Before a draw, Command7 and Command8 are disabled and call no hook.
    click(at<QPushButton>("Command7"));
    click(at<QPushButton>("Command8"));
    QVERIFY(calls.isEmpty());
    click(at<QPushButton>("Command4"));
    draw();
    click(at<QPushButton>("Command7"));
    click(at<QPushButton>("Command8"));
    // Hooks run in click order, and each receives the window whose object name is Form2.
    QCOMPARE(calls, QStringList({"filter Form2", "data Form2", "image Form2"}));
}

void TestMainWindow::linkReportsTheWindow()
{
    // The window is exercised only through its dialogs::MainWindowLink base.
    dialogs::MainWindowLink &link = *m_main;
    QVERIFY(!link.calculationRunning());
    QCOMPARE(link.channelWidthCaption(), QStringLiteral("0.5 keV/ch."));
    draw();
    QCOMPARE(link.graphImage(), at<widgets::GraphView>("Picture3")->image());
    QCOMPARE(link.graphImage().size(), QSize(909, 469));
    QVERIFY(link.graphImage() != testsupport::emptyGraph(1));
    link.setFilterCommandEnabled(false);
    QVERIFY(!at<QPushButton>("Command4")->isEnabled());
    link.setFilterCommandEnabled(true);
    QVERIFY(at<QPushButton>("Command4")->isEnabled());
    // filterList() is Picture1 itself, seen as a graph::Surface.
    QCOMPARE(&m_main->filterList(),
             static_cast<graph::Surface *>(at<widgets::GraphView>("Picture1")));
}

void TestMainWindow::windowWritesItsFilterLines()
{
    // Copied into the working directory because readMaterialFile is given a relative name.
    QVERIFY(QFile::copy(QStringLiteral(KESTRANE_DATA_DIR "/Sn.ele"), QStringLiteral("Sn.ele")));
    const calc::MaterialFile tin = calc::readMaterialFile("Sn.ele");
    dialogs::MainWindowLink &link = *m_main;
    auto *picture1 = at<widgets::GraphView>("Picture1");
    const QImage empty = picture1->image();
    for (int k = 1; k <= 3; ++k) {
        // The filter set command stays enabled before each of the first three additions.
        QVERIFY(at<QPushButton>("Command4")->isEnabled());
        link.addMaterialFilter(tin, 0.1 * k);
        QCOMPARE(ui::programState().ExtraFilterCount, k);
    }
    // The third filter takes the command away at once.
    QVERIFY(!at<QPushButton>("Command4")->isEnabled());
    const QImage written = picture1->image();
    QVERIFY(written != empty);
    // Exactly the three lines of the list's own layout.
    picture1->clear();
    for (int k = 1; k <= 3; ++k) {
        graph::printFilterLine(m_main->filterList(), ui::programState(), k);
    }
    QCOMPARE(picture1->image(), written);

    // The draw computes with the filters set, and without them once they are released.
    draw();
    const double filtered = ui::programState().SpectrumMax;
    click(at<QPushButton>("Command5"));
    QVERIFY(at<QPushButton>("Command4")->isEnabled());
    draw();
    // Without the filters the spectrum maximum is higher.
    QVERIFY(ui::programState().SpectrumMax > filtered);
}

namespace {

/// Darkest grey level (0 black .. 255 white) inside `image`, three pixels in from its edges.
int darkestInside(const QImage &image)
{
    // Starts at white, so an image under 7 pixels high or wide, with no pixel inside the margin,
    // returns 255.
    int darkest = 255;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    return darkest;
}

} // namespace

void TestMainWindow::commandFacesAreFlat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("draw, enabled") << "Command1";
    QTest::newRow("reset") << "Command3";
    QTest::newRow("filter set") << "Command4";
    QTest::newRow("filter release") << "Command5";
    QTest::newRow("data save, disabled") << "Command7";
    QTest::newRow("image save, disabled") << "Command8";
}

void TestMainWindow::commandFacesAreFlat()
{
    QFETCH(QString, name);
    auto *button = at<QPushButton>(name.toLatin1().constData());
    const QImage image = button->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // Top and bottom of the face, its corners and both sides: Fusion's gradient would make
    // them differ from each other and from the layout's colour.
    const QPoint points[] = {{w / 2, 3}, {w / 2, h - 4}, {3, 3},     {w - 4, 3},
                             {3, h - 4}, {w - 4, h - 4}, {3, h / 2}, {w - 4, h / 2}};
    for (const QPoint &p : points) {
        // Every sample must be exactly (255, 255, 192). The failure message names the button, the
        // point and the colour found.
        QVERIFY2(QColor(image.pixel(p)) == QColor(255, 255, 192),
                 qPrintable(QStringLiteral("%1 at %2,%3 is %4")
                                .arg(name)
                                .arg(p.x())
                                .arg(p.y())
                                .arg(QColor(image.pixel(p)).name())));
    }
    // The style's outline is kept around the face.
    QVERIFY(qGray(image.pixel(0, h / 2)) < 200);
    // The bottom row must also be dark, as the left edge is.
    QVERIFY(qGray(image.pixel(w / 2, h - 1)) < 200);
}

void TestMainWindow::disabledCommandCaptionsAreGrey()
{
    auto *save = at<QPushButton>("Command7");
    QVERIFY(!save->isEnabled());
    // Command7 is disabled before any draw, so its caption is measured in that state first.
    const int disabled = darkestInside(save->grab().toImage());
    // Grey (128) text, antialiased; never the black of an enabled caption.
    QVERIFY2(disabled >= 100 && disabled <= 160, qPrintable(QString::number(disabled)));

    draw();
    QVERIFY(save->isEnabled());
    const int enabled = darkestInside(save->grab().toImage());
    // Below 40 means close to black.
    QVERIFY2(enabled < 40, qPrintable(QString::number(enabled)));
}

void TestMainWindow::disabledOptionCaptionsAreGrey_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("photon fluence") << "Option10";
    QTest::newRow("exposure") << "Option11";
    QTest::newRow("energy fluence") << "Option12";
    QTest::newRow("0.2 keV") << "Option15";
    QTest::newRow("0.5 keV") << "Option16";
    QTest::newRow("1.0 keV") << "Option17";
}

void TestMainWindow::disabledOptionCaptionsAreGrey()
{
    QFETCH(QString, name);
    auto *option = at<QRadioButton>(name.toLatin1().constData());
    // The caption only: right of the option's indicator.
    const auto caption = [option] {
        const QImage image = option->grab().toImage();
        return darkestInside(
            image.copy(option->height(), 0, image.width() - option->height(), image.height()));
    };
    QVERIFY(option->isEnabled());
    const int enabled = caption();
    QVERIFY2(enabled < 40, qPrintable(QString::number(enabled)));

    draw();
    QVERIFY(!option->isEnabled());
    const int disabled = caption();
    // Grey (128) text, antialiased, as the disabled command buttons' captions.
    QVERIFY2(disabled >= 100 && disabled <= 160, qPrintable(QString::number(disabled)));

    click(at<QPushButton>("Command3"));
    QVERIFY(option->isEnabled());
    // After the reset the caption is drawn exactly as dark as before the draw.
    QCOMPARE(caption(), enabled);
}

void TestMainWindow::unitCaptionsShowTheirWholeText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("tube voltage") << "Label6"
                                  << "kV";
    QTest::newRow("target angle") << "Label5"
                                  << "degree";
    QTest::newRow("inherent filtration") << "Label7"
                                         << "mm Al";
    QTest::newRow("added aluminium") << "Label8"
                                     << "mm";
    QTest::newRow("added copper") << "Label9"
                                  << "mm";
    QTest::newRow("cursor energy") << "Label23"
                                   << "keV";
}

void TestMainWindow::unitCaptionsShowTheirWholeText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto *label = at<QLabel>(name.toLatin1().constData());
    QCOMPARE(label->text(), text);
    // The width the label needs for its full text in its own font.
    const int needed = label->fontMetrics().horizontalAdvance(text);
    QVERIFY2(label->contentsRect().width() >= needed,
             qPrintable(
                 QStringLiteral("%1 px for %2 px").arg(label->contentsRect().width()).arg(needed)));
    // Nothing to its right is drawn over by the widened caption.
    for (const QWidget *sibling :
         label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Skips the label itself, hidden siblings and siblings whose rectangle encloses the
        // label's, such as a frame behind it.
        if (sibling == label || !sibling->isVisible() ||
            sibling->geometry().contains(label->geometry())) {
            continue;
        }
        // Any other visible sibling must not overlap the label; the failure names that sibling.
        QVERIFY2(!sibling->geometry().intersects(label->geometry()),
                 qPrintable(sibling->objectName()));
    }
}

// Generates main for this test class. The moc include that follows is needed because
// TestMainWindow is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "programstate.h"
#include "test_mainwindow.moc"
