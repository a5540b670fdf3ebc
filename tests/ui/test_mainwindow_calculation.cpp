/*
 * Drives the main window's draw command (a click on Command1) under Qt Test and checks what
 * happens to events queued before or during the calculation. init gives each test function, and
 * each data row, a fresh testsupport::Session whose pressOk yields the window. cleanup drops that
 * session so no state carries into the next test. Probe is a posted custom event that samples the
 * window from inside the draw. The other tests post clicks, keys or a close event before drawing
 * and check that none of them acted. WindowSnapshot lets a refused draw be compared field by field
 * with the state before it.
 */
#include <memory>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "calcstate.h"
#include "windowfixture.h"

using testsupport::click;
using testsupport::typeInto;

namespace {

/// Records, when its event is delivered, what the main window looked like at that moment.
class Probe final : public QObject
{
public:
    static QEvent::Type type()
    {
        // The function-local static registers the type only on the first call, so the event posted
        // by the test and the check in event() use the same number.
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    explicit Probe(ui::MainWindow *window)
        : m_window(window)
    {}

    // Only the probe's own event type is handled here; any other event goes to QObject::event.
    // Each delivery overwrites all three observations, so deliveries shows whether they came from
    // exactly one delivery.
    bool event(QEvent *event) override
    {
        if (event->type() != type()) {
            return QObject::event(event);
        }
        ++deliveries;
        // Read at delivery time, so these values show the window at whatever point of the draw the
        // queue was drained, not its state after the draw.
        resultFileExisted = QFile::exists(QStringLiteral("B_SPCTL.temp"));
        saveCommandEnabled = testsupport::child<QPushButton>(m_window, "Command7")->isEnabled();
        calculationRunning = m_window->calculationRunning();
        return true;
    }

    // saveCommandEnabled starts true and the other flags false, the opposite of what the test
    // expects, so each assertion passes only if a delivery really set the value.
    int deliveries = 0;
    bool resultFileExisted = false;
    bool saveCommandEnabled = true;
    bool calculationRunning = false;

private:
    // Dereferenced on every delivery of the probe type, so the window must outlive the probe.
    ui::MainWindow *m_window;
};

/// What a refused draw must leave as it was.
struct WindowSnapshot
{
    QImage graph;
    double spectrumMax = 0;
    // Value-initialised so that two default snapshots compare equal.
    calc::ChannelArray spectrum{};
    QList<bool> enabled;
    calc::Reference referenceMode = calc::Reference::None;

    // The defaulted comparison covers every field, including the graph image (QImage compares
    // pixel data) and the whole spectrum array.
    friend bool operator==(const WindowSnapshot &, const WindowSnapshot &) = default;
};

} // namespace

class TestMainWindowCalculation final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pendingEventsRunOnceInsideTheDraw();
    void postedClickActsWhenNoCalculationRuns();
    void inputDuringTheCalculationIsDropped_data();
    void inputDuringTheCalculationIsDropped();
    void closeDuringTheCalculationIsRefused();
    void refusedCalculationChangesNothing_data();
    void refusedCalculationChangesNothing();

private:
    template <class T> T *at(const char *name) const { return testsupport::child<T>(m_main, name); }

    void draw() { click(at<QPushButton>("Command1")); }

    WindowSnapshot snapshot() const;

    std::unique_ptr<testsupport::Session> m_session;
    ui::MainWindow *m_main = nullptr;
};

void TestMainWindowCalculation::initTestCase()
{
    testsupport::setUpApplication();
}

void TestMainWindowCalculation::init()
{
    // A new session per test, so a draw, removed table or typed value from an earlier row cannot
    // leak into the next.
    m_session = std::make_unique<testsupport::Session>();
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    // Waits until the window is shown, so clicks and focus changes reach a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TestMainWindowCalculation::cleanup()
{
    // The raw window pointer is cleared before the session goes, so no dangling pointer survives
    // into the next test.
    m_main = nullptr;
    m_session.reset();
}

WindowSnapshot TestMainWindowCalculation::snapshot() const
{
    WindowSnapshot shot;
    shot.graph = m_main->graphImage();
    shot.spectrumMax = ui::programState().SpectrumMax;
    shot.spectrum = ui::programState().Spectrum;
    shot.referenceMode = ui::programState().ReferenceMode;
    // Check1 must stay last: refusedCalculationChangesNothing patches its entry through
    // enabled.last().
    for (const char *name : {"Command7", "Command8", "Option10", "Option11", "Option12", "Option15",
                             "Option16", "Option17", "Check1"}) {
        shot.enabled << at<QWidget>(name)->isEnabled();
    }
    return shot;
}

void TestMainWindowCalculation::pendingEventsRunOnceInsideTheDraw()
{
    Probe probe(m_main);
    // Posted before the draw, and the result file is shown absent, so resultFileExisted can only
    // become true from the draw's own work.
    QCoreApplication::postEvent(&probe, new QEvent(Probe::type()));
    QVERIFY(!QFile::exists(QStringLiteral("B_SPCTL.temp")));

    draw();

    // Delivered inside the calculation: after the result file, before the save commands.
    QCOMPARE(probe.deliveries, 1);
    QVERIFY(probe.resultFileExisted);
    QVERIFY(!probe.saveCommandEnabled);
    QVERIFY(probe.calculationRunning);
    // After draw returns, the calculation has ended and Command7 is enabled, which differs from
    // what the probe saw, so its values cannot come from a delivery after the draw.
    QVERIFY(!m_main->calculationRunning());
    QVERIFY(at<QPushButton>("Command7")->isEnabled());
}

void TestMainWindowCalculation::postedClickActsWhenNoCalculationRuns()
{
    auto *option2 = at<QRadioButton>("Option2");
    // The click is queued rather than sent; processEvents delivers it with no calculation running,
    // as a control for the dropped-input rows below.
    testsupport::postClick(option2);
    QCoreApplication::processEvents();
    QVERIFY(option2->isChecked());
}

void TestMainWindowCalculation::inputDuringTheCalculationIsDropped_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("a second draw") << "Command1";
    QTest::newRow("the reset") << "Command3";
    QTest::newRow("a quantity option") << "Option11";
    QTest::newRow("a channel width option") << "Option17";
    QTest::newRow("a rectifier option") << "Option9";
    QTest::newRow("a colour option") << "Option2";
    QTest::newRow("the reference check box") << "Check1";
    QTest::newRow("the filter release") << "Command5";
    QTest::newRow("the exit button") << "Command2";
}

void TestMainWindowCalculation::inputDuringTheCalculationIsDropped()
{
    QFETCH(QString, target);
    calc::CalcState &state = ui::programState();
    // One extra filter is set up so the final check can see ExtraFilterCount still at 1, which
    // shows the row named the filter release did not act.
    state.ExtraFilterCount = 1;
    state.FilterMu[1].fill(0.01);
    QSignalSpy drawn(m_main, &ui::MainWindow::spectrumDrawn);

    // Queued before the draw, so it is only delivered while the draw drains the event queue.
    testsupport::postClick(at<QAbstractButton>(target.toLatin1().constData()));
    // A key that would toggle a focused option or press a focused button is dropped as well.
    at<QAbstractButton>(target.toLatin1().constData())->setFocus();
    // Falls back to the window when nothing has focus, so the key events always have a receiver.
    QCoreApplication::postEvent(
        QApplication::focusWidget() ? QApplication::focusWidget() : m_main,
        new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(
        QApplication::focusWidget() ? QApplication::focusWidget() : m_main,
        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    draw();
    // Delivers anything still queued after the draw, so an action that was merely postponed would
    // show up in the checks below.
    QCoreApplication::processEvents();

    // Exactly one spectrumDrawn: a queued Command1 did not start a second draw.
    QCOMPARE(drawn.count(), 1);
    // No program end was recorded, so the queued Command2 click had no effect.
    QCOMPARE(m_session->programEnds, 0);
    QVERIFY(m_main->isVisible());
    // These options are still checked and Check1 unchecked, so no queued click or key toggled a
    // radio button or the check box.
    for (const char *checked : {"Option1", "Option7", "Option10", "Option16"}) {
        QVERIFY2(at<QRadioButton>(checked)->isChecked(), checked);
    }
    QVERIFY(!at<QCheckBox>("Check1")->isChecked());
    QCOMPARE(state.QuantityMode, calc::Quantity::PhotonFluence);
    QCOMPARE(state.ChannelWidthMode, calc::ChannelWidth::Medium);
    QCOMPARE(state.RectifierMode, calc::Waveform::ConstantPotential);
    QCOMPARE(state.ExtraFilterCount, 1);
    QVERIFY(state.SpectrumMax > 0);
    QVERIFY(at<QPushButton>("Command7")->isEnabled());
}

void TestMainWindowCalculation::closeDuringTheCalculationIsRefused()
{
    // Queued before the draw and delivered during it; the window must stay visible and the start
    // window hidden.
    QCoreApplication::postEvent(m_main, new QCloseEvent);
    draw();
    QCoreApplication::processEvents();
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_session->start->isVisible());
    QCOMPARE(m_session->start->mainWindow(), m_main);

    // Afterwards the window closes as usual.
    QVERIFY(m_main->close());
    QVERIFY(m_session->start->isVisible());
}

void TestMainWindowCalculation::refusedCalculationChangesNothing_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("drawFirst");
    QTest::addColumn<QString>("mentions");

    // Each cause runs twice, on the empty graph and after a good draw, giving 12 rows.
    for (const bool first : {false, true}) {
        const char *when = first ? "after a draw" : "on the empty graph";
        // mentions is a substring that the single warning must contain.
        QTest::addRow("tables missing, %s", when) << "tables" << first << "MUs05.dat";
        QTest::addRow("target angle 0, %s", when) << "angle 0" << first << "ターゲット角度";
        QTest::addRow("target angle 90, %s", when) << "angle 90" << first << "90 度より小さい";
        QTest::addRow("target angle 200, %s", when) << "angle 200" << first << "90 度より小さい";
        QTest::addRow("everything filtered, %s", when) << "copper" << first << "吸収";
        QTest::addRow("result file unwritable, %s", when) << "result" << first << "B_SPCTL.temp";
    }
}

void TestMainWindowCalculation::refusedCalculationChangesNothing()
{
    QFETCH(QString, cause);
    QFETCH(bool, drawFirst);
    QFETCH(QString, mentions);
    calc::CalcState &state = ui::programState();

    if (drawFirst) {
        draw();
        QVERIFY(state.SpectrumMax > 0);
    }
    const auto removeTables = [] {
        QFile::remove(QStringLiteral("MUs02.dat"));
        QFile::remove(QStringLiteral("MUs05.dat"));
    };
    if (cause == QStringLiteral("tables")) {
        removeTables();
    } else if (cause.startsWith(QStringLiteral("angle"))) {
        // cause.mid(6) drops the leading "angle ", so "angle 200" types "200" into Text5.
        typeInto(at<QLineEdit>("Text5"), cause.mid(6));
    } else if (cause == QStringLiteral("copper")) {
        typeInto(at<QLineEdit>("Text4"), QStringLiteral("100000"));
    } else {
        QFile::remove(QStringLiteral("B_SPCTL.temp"));
        // A directory with the result file's name makes writing that file fail.
        QVERIFY(QDir().mkdir(QStringLiteral("B_SPCTL.temp")));
    }
    // The reference request of a refused draw stays pending, as the draw command leaves it.
    if (!drawFirst) {
        click(at<QCheckBox>("Check1"));
    }
    // Taken after the cause is set up, so only the draw's own effects are compared.
    WindowSnapshot before = snapshot();
    QSignalSpy drawn(m_main, &ui::MainWindow::spectrumDrawn);

    draw();

    // Exactly one warning per refused draw.
    QCOMPARE(m_session->messages.warnings().size(), 1);
    QVERIFY2(m_session->messages.warnings().first().contains(mentions),
             qPrintable(m_session->messages.warnings().first()));
    QCOMPARE(drawn.count(), 0);
    // With no earlier draw, the refused draw leaves ReferenceMode at Next and Check1 disabled. The
    // expected snapshot is adjusted for that, and enabled.last() is Check1 by the order of names
    // in snapshot().
    if (!drawFirst) {
        QCOMPARE(state.ReferenceMode, calc::Reference::Next);
        QVERIFY(!at<QCheckBox>("Check1")->isEnabled());
        before.referenceMode = calc::Reference::Next;
        before.enabled.last() = false;
    }
    QVERIFY(snapshot() == before);
    QVERIFY(!m_main->calculationRunning());

    // The window stays usable: with the cause gone the next draw completes.
    if (cause == QStringLiteral("tables")) {
        m_session->folder.copyTables();
    } else if (cause.startsWith(QStringLiteral("angle"))) {
        typeInto(at<QLineEdit>("Text5"), QStringLiteral("12"));
    } else if (cause == QStringLiteral("copper")) {
        typeInto(at<QLineEdit>("Text4"), QStringLiteral("0"));
    } else {
        QVERIFY(QDir().rmdir(QStringLiteral("B_SPCTL.temp")));
    }
    // This draw must complete once the cause is removed, proving a refusal leaves the window
    // usable.
    draw();
    QCOMPARE(drawn.count(), 1);
    // Still one warning: the successful draw added none.
    QCOMPARE(m_session->messages.warnings().size(), 1);
    QVERIFY(at<QPushButton>("Command7")->isEnabled());
    // After a completed draw Command7 is enabled and Option10 disabled.
    QVERIFY(!at<QRadioButton>("Option10")->isEnabled());
}

QTEST_MAIN(TestMainWindowCalculation)
#include "programstate.h"
#include "test_mainwindow_calculation.moc"
