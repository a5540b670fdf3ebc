/*
 * Checks the graph cursor of the main window. Moving the pointer over Picture3's drawing area
 * snaps to a spectrum channel, fills the energy and value boxes (Text6, Text7) and places the
 * Line6 and Line7 cross-hair. Arrow keys then step that channel. Each test starts from a fresh
 * session, picks a channel-width option and draws with Command1, then moves the pointer with
 * pointAt. Expected values are recomputed from programState's Spectrum and SpectrumMax, so the
 * checks hold for whatever spectrum the draw produces.
 */
#include <memory>

#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "calcstate.h"
#include "graphview.h"
#include "numberformat.h"
#include "windowfixture.h"

using testsupport::click;

namespace {

/// Pixels of the drawing area (909 x 469 for 6000 x 2500 units): x 152 is user x 1003.3, x 153 is
/// 1009.9 (both in channel 1 of 0.5 keV, centre 1015), x 154 is 1016.5 (channel 2), x 500 is
/// 3300.3, x 833 is 5498.3, x 834 is 5505.0; y 393 is 2094.9, y 394 is 2100.2, y 18 is 95.9.
constexpr int kMidY = 200;

} // namespace

class TestMainWindowCursor final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nothingBeforeTheFirstSpectrum();
    void mouseSnapsToAChannel_data();
    void mouseSnapsToAChannel();
    void peakReadsFullScale();
    void arrowKeysStepAndStopAtTheEnds_data();
    void arrowKeysStepAndStopAtTheEnds();
    void arrowKeyStillReachesTheFocusedControl();
    void newCurveTurnsTheCursorOff();
    void cursorTakesTheColourOfTheNewestCurve_data();
    void cursorTakesTheColourOfTheNewestCurve();

private:
    template <class T> T *at(const char *name) const { return testsupport::child<T>(m_main, name); }

    // Picture3 is the graph; pixel-to-user conversions and the rendered image are read from it.
    widgets::GraphView *graphView() const { return at<widgets::GraphView>("Picture3"); }

    void chooseWidthAndDraw(int widthOption);
    /// Moves the pointer to pixel (x, y) of the graph's drawing area.
    void pointAt(int x, int y);

    QString energyText() const { return at<QLineEdit>("Text6")->text(); }

    QString valueText() const { return at<QLineEdit>("Text7")->text(); }

    // Only Line6's visibility is used here; Line7 is checked separately where it matters.
    bool crossHairShown() const { return at<QWidget>("Line6")->isVisible(); }

    std::unique_ptr<testsupport::Session> m_session;
    ui::MainWindow *m_main = nullptr;
};

void TestMainWindowCursor::initTestCase()
{
    testsupport::setUpApplication();
}

void TestMainWindowCursor::init()
{
    m_session = std::make_unique<testsupport::Session>();
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    // Park the pointer outside every window: a move to where the pointer already is (as left by
    // an earlier test) is no move at all.
    QCursor::setPos(-10000, -10000);
    // Delivers the move to the parked position before the test starts, so the test's first pointAt
    // is a real move.
    QCoreApplication::processEvents();
}

void TestMainWindowCursor::cleanup()
{
    m_main = nullptr;
    m_session.reset();
}

void TestMainWindowCursor::chooseWidthAndDraw(int widthOption)
{
    // Builds the option name from the number, e.g. 16 gives "Option16". The data rows use 15 for
    // 0.2 keV, 16 for 0.5 keV and 17 for 1.0 keV channels.
    click(at<QRadioButton>(QStringLiteral("Option%1").arg(widthOption).toLatin1().constData()));
    click(at<QPushButton>("Command1"));
}

void TestMainWindowCursor::pointAt(int x, int y)
{
    // Test pixels count from the drawing area. Adding kBorder on both axes turns them into
    // coordinates of the GraphView widget.
    QTest::mouseMove(graphView(), QPoint(x, y) + QPoint(widgets::GraphView::kBorder,
                                                        widgets::GraphView::kBorder));
}

void TestMainWindowCursor::nothingBeforeTheFirstSpectrum()
{
    // Before any draw, pointing at the graph must leave the cursor inactive and both boxes empty.
    pointAt(300, kMidY);
    QVERIFY(!crossHairShown());
    QVERIFY(energyText().isEmpty());
    QVERIFY(valueText().isEmpty());
    QCOMPARE(m_main->cursor().CursorActive, 0);
}

void TestMainWindowCursor::mouseSnapsToAChannel_data()
{
    QTest::addColumn<int>("widthOption");
    QTest::addColumn<int>("pixelX");
    QTest::addColumn<int>("pixelY");
    QTest::addColumn<int>("channel"); // 0: pointer outside the frame
    QTest::addColumn<QString>("energy");

    // Channel centres lie at 1000 + 15 * factor * channel user units (see the cross-hair check
    // below). At 0.5 keV, channel 1's centre is 1015, so x 1003.3 and 1009.9 snap to channel 1 and
    // x 1016.5 to channel 2. The energy shown is channel * width, e.g. 2 * 0.5 = 1.0.
    QTest::newRow("0.5 keV, x 1003: channel 1") << 16 << 152 << kMidY << 1 << "0.5";
    QTest::newRow("0.5 keV, x 1010: channel 1") << 16 << 153 << kMidY << 1 << "0.5";
    QTest::newRow("0.5 keV, just right of 1015: channel 2") << 16 << 154 << kMidY << 2 << "1.0";
    // (3300.3 - 1000) / 15 = 153.35, so the first centre at or right of it is channel 154, and 154
    // * 0.5 gives 77.0.
    QTest::newRow("0.5 keV, x 3300: first centre at or right")
        << 16 << 500 << kMidY << 154 << "77.0";
    // At 0.2 keV a channel is 6 units wide: (5498.3 - 1000) / 6 = 749.7 snaps to channel 750, the
    // last one, energy 150.0.
    QTest::newRow("0.2 keV, just left of 5500: channel 750")
        << 15 << 833 << kMidY << 750 << "150.0";
    // At 1.0 keV a channel is 30 units wide: 2300.3 / 30 = 76.7 snaps to channel 77.
    QTest::newRow("1.0 keV, x 3300") << 17 << 500 << kMidY << 77 << "77.0";
    // x 151 and 834 fall just outside the frame sideways and y 18 falls above it. y 394 lies on
    // the bottom edge and counts as outside, while y 393 is still inside.
    QTest::newRow("left of the frame") << 16 << 151 << kMidY << 0 << "";
    QTest::newRow("right of the frame") << 16 << 834 << kMidY << 0 << "";
    QTest::newRow("above the frame") << 16 << 400 << 18 << 0 << "";
    QTest::newRow("on the frame bottom") << 16 << 400 << 394 << 0 << "";
    QTest::newRow("just above the frame bottom") << 16 << 400 << 393 << 110 << "55.0";
}

void TestMainWindowCursor::mouseSnapsToAChannel()
{
    QFETCH(int, widthOption);
    QFETCH(int, pixelX);
    QFETCH(int, pixelY);
    QFETCH(int, channel);
    QFETCH(QString, energy);

    chooseWidthAndDraw(widthOption);
    // First show the cursor somewhere else, so that hiding it is seen too.
    pointAt(300, kMidY);
    QVERIFY(crossHairShown());
    pointAt(pixelX, pixelY);

    const calc::CalcState &state = ui::programState();
    // Also checked for the outside rows, where the expected energy is the empty string.
    QCOMPARE(energyText(), energy);
    if (channel == 0) {
        QVERIFY(!crossHairShown());
        QVERIFY(!at<QWidget>("Line7")->isVisible());
        QVERIFY(valueText().isEmpty());
        QCOMPARE(m_main->cursor().CursorActive, 0);
        return;
    }
    QCOMPARE(m_main->cursor().CursorChannel, channel);
    QCOMPARE(m_main->cursor().CursorActive, 1);
    QVERIFY(crossHairShown());
    QVERIFY(at<QWidget>("Line7")->isVisible());
    // Spectrum is indexed by channel number directly, with channel 1 at index 1.
    const double value = state.Spectrum[static_cast<std::size_t>(channel)];
    // The value box shows the channel's share of SpectrumMax in percent with two decimals. The
    // pattern match also requires one to three integer digits.
    QCOMPARE(valueText(), QString::fromStdString(
                              calc::formatPattern(100 * value / state.SpectrumMax, "##0.00")));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d{1,3}\\.\\d\\d$")).match(valueText()).hasMatch());
    // The cross-hair lies on the channel centre and at the height of its step.
    const double factor = widthOption == 15 ? 0.4 : widthOption == 16 ? 1.0 : 2.0;
    // User y runs from 2100 at zero to 100 at full scale. Widget positions are compared with the
    // truncated pixel coordinates.
    const QPointF cross = graphView()->userToPixel(1000 + 15 * factor * channel,
                                                   2100 - 2000 * value / state.SpectrumMax);
    QCOMPARE(at<QWidget>("Line6")->x(), static_cast<int>(cross.x()));
    QCOMPARE(at<QWidget>("Line7")->y(), static_cast<int>(cross.y()));
}

void TestMainWindowCursor::peakReadsFullScale()
{
    chooseWidthAndDraw(16);
    const calc::CalcState &state = ui::programState();
    // Searches channels 1 to 300. The strict comparison keeps the first channel on a tie.
    int peak = 1;
    for (int i = 2; i <= 300; ++i) {
        if (state.Spectrum[static_cast<std::size_t>(i)] >
            state.Spectrum[static_cast<std::size_t>(peak)]) {
            peak = i;
        }
    }
    // A pixel whose user x lies in (centre of peak - 1, centre of peak].
    int pixel = 0;
    // Finds a pixel inside the snapping interval of the peak channel, the range (centre of peak -
    // 1, centre of peak], scanning the frame's horizontal range.
    for (int x = 152; x < 834; ++x) {
        const double user = graphView()->pixelToUser(QPointF(x, 0)).x();
        if (user > 1000 + 15.0 * (peak - 1) && user <= 1000 + 15.0 * peak) {
            pixel = x;
            break;
        }
    }
    QVERIFY(pixel > 0);
    pointAt(pixel, kMidY);
    QCOMPARE(m_main->cursor().CursorChannel, peak);
    QCOMPARE(valueText(), QStringLiteral("100.00"));

    // Right then Left returns to the same channel. A key step shows the value with three decimals,
    // while the mouse showed two.
    QTest::keyClick(m_main, Qt::Key_Right);
    QTest::keyClick(m_main, Qt::Key_Left);
    QCOMPARE(m_main->cursor().CursorChannel, peak);
    QCOMPARE(valueText(), QStringLiteral("100.000"));
}

void TestMainWindowCursor::arrowKeysStepAndStopAtTheEnds_data()
{
    QTest::addColumn<int>("widthOption");
    QTest::addColumn<int>("pixelX");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("energy");

    // Pixel 154 at 0.5 keV starts on channel 2, so Right gives channel 3 (1.5) and Left gives
    // channel 1 (0.5).
    QTest::newRow("right from channel 2") << 16 << 154 << int(Qt::Key_Right) << 3 << "1.5";
    QTest::newRow("left from channel 2") << 16 << 154 << int(Qt::Key_Left) << 1 << "0.5";
    QTest::newRow("left at channel 1 does nothing") << 16 << 153 << int(Qt::Key_Left) << 1 << "0.5";
    // Pixel 833 is the last channel at both widths: 4500 units / 6 = 750 at 0.2 keV and 4500 / 30
    // = 150 at 1.0 keV. Right must not step past it.
    QTest::newRow("right at channel 750 does nothing")
        << 15 << 833 << int(Qt::Key_Right) << 750 << "150.0";
    QTest::newRow("right at channel 150 does nothing")
        << 17 << 833 << int(Qt::Key_Right) << 150 << "150.0";
    QTest::newRow("other keys do nothing") << 16 << 154 << int(Qt::Key_Up) << 2 << "1.0";
}

void TestMainWindowCursor::arrowKeysStepAndStopAtTheEnds()
{
    QFETCH(int, widthOption);
    QFETCH(int, pixelX);
    QFETCH(int, key);
    QFETCH(int, channel);
    QFETCH(QString, energy);

    chooseWidthAndDraw(widthOption);
    pointAt(pixelX, kMidY);
    const QString before = valueText();
    const int start = m_main->cursor().CursorChannel;
    QTest::keyClick(m_main, static_cast<Qt::Key>(key));

    const calc::CalcState &state = ui::programState();
    QCOMPARE(m_main->cursor().CursorChannel, channel);
    QCOMPARE(energyText(), energy);
    // A refused step leaves the box exactly as the mouse wrote it, with two decimals. A real step
    // rewrites it with three.
    if (channel == start) {
        QCOMPARE(valueText(), before);
    } else {
        const double value = state.Spectrum[static_cast<std::size_t>(channel)];
        QCOMPARE(valueText(), QString::fromStdString(
                                  calc::formatPattern(100 * value / state.SpectrumMax, "##0.000")));
    }
    QVERIFY(crossHairShown());
}

void TestMainWindowCursor::arrowKeyStillReachesTheFocusedControl()
{
    chooseWidthAndDraw(16);
    auto *text1 = at<QLineEdit>("Text1");
    // Home places the caret at 0, so the later Right key visibly moves it to 1 as well as stepping
    // the cursor.
    QTest::mouseClick(text1, Qt::LeftButton);
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_Home);
    QCOMPARE(text1->cursorPosition(), 0);
    pointAt(154, kMidY);
    QCOMPARE(energyText(), QStringLiteral("1.0"));

    // The key reaches both the text box and the cursor: the caret moves and the channel goes from
    // 2 to 3.
    QTest::keyClick(text1, Qt::Key_Right);
    QCOMPARE(energyText(), QStringLiteral("1.5"));
    QCOMPARE(text1->cursorPosition(), 1);
    // Seen once although the key also travels to the text box's parents.
    QCOMPARE(m_main->cursor().CursorChannel, 3);

    // The graph does not take the key: it travels on to the window, and is still one step.
    QTest::keyClick(graphView(), Qt::Key_Right);
    QCOMPARE(m_main->cursor().CursorChannel, 4);
    QCOMPARE(energyText(), QStringLiteral("2.0"));
}

void TestMainWindowCursor::newCurveTurnsTheCursorOff()
{
    // The cursor is first shown on the old curve, so that a new draw is seen to switch it off.
    chooseWidthAndDraw(16);
    pointAt(400, kMidY);
    QVERIFY(crossHairShown());
    const int channel = m_main->cursor().CursorChannel;

    click(at<QPushButton>("Command1"));
    QVERIFY(!crossHairShown());
    QVERIFY(energyText().isEmpty());
    QVERIFY(valueText().isEmpty());
    QCOMPARE(m_main->cursor().CursorActive, 0);
    // While inactive, arrow keys neither fill the boxes nor move the stored channel.
    QTest::keyClick(m_main, Qt::Key_Right);
    QVERIFY(energyText().isEmpty());
    QCOMPARE(m_main->cursor().CursorChannel, channel);

    // After Command3, pointing shows nothing, as before the first spectrum.
    click(at<QPushButton>("Command3"));
    pointAt(400, kMidY);
    QVERIFY(!crossHairShown());
    QVERIFY(energyText().isEmpty());
}

void TestMainWindowCursor::cursorTakesTheColourOfTheNewestCurve_data()
{
    QTest::addColumn<QString>("colourOption");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << "Option1" << QColor(255, 0, 0);
    QTest::newRow("magenta") << "Option4" << QColor(255, 0, 255);
    QTest::newRow("green") << "Option3" << QColor(0, 255, 0);
    QTest::newRow("cyan") << "Option5" << QColor(0, 255, 255);
    QTest::newRow("blue") << "Option2" << QColor(0, 0, 255);
    QTest::newRow("black") << "Option6" << QColor(0, 0, 0);
}

void TestMainWindowCursor::cursorTakesTheColourOfTheNewestCurve()
{
    QFETCH(QString, colourOption);
    QFETCH(QColor, colour);

    // For red, a black curve is drawn first. The red curve is then the newer of two differently
    // coloured curves, so the check cannot pass on an earlier curve's colour.
    if (colourOption == QStringLiteral("Option1")) {
        click(at<QRadioButton>("Option6"));
        click(at<QPushButton>("Command1"));
    }
    click(at<QRadioButton>(colourOption.toLatin1().constData()));
    click(at<QPushButton>("Command1"));
    pointAt(400, kMidY);
    // Both cross-hair lines take the colour from their palette's Window role.
    QCOMPARE(at<QWidget>("Line6")->palette().color(QPalette::Window), colour);
    QCOMPARE(at<QWidget>("Line7")->palette().color(QPalette::Window), colour);
    // The curve itself is in that colour: some pixel of the graph has it.
    const QImage image = graphView()->image();
    bool found = false;
    // Scans inside the frame margins for an exact colour match and stops at the first hit.
    for (int y = 10; y < 390 && !found; ++y) {
        for (int x = 160; x < 830 && !found; ++x) {
            found = image.pixelColor(x, y) == colour;
        }
    }
    QVERIFY(found);
}

QTEST_MAIN(TestMainWindowCursor)
#include "programstate.h"
#include "test_mainwindow_cursor.moc"
