/*
 * Tests the spectrum graph widget against pixel-exact expectations: the size of its image and
 * border, the rounding of user units to pixels, the frame, grid, curve and text that the graph
 * routines draw into it, the cursor line overlays and the mouse positions it reports. Each slot
 * builds a fresh view through spectrumGraph(), so no test sees another's drawing. Curves come from
 * flatSpectrum(), whose 45 % step and single peak land on known pixel rows and columns. Failures
 * compare colours as text through rgbText(), so a mismatch prints readable triples rather than
 * packed integers.
 */
#include <memory>

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "calcstate.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "palette.h"
#include "plotspectrum.h"

namespace {

constexpr QRgb kWhitePixel = qRgb(255, 255, 255);
constexpr QRgb kBlackPixel = qRgb(0, 0, 0);
constexpr QRgb kGreyPixel = qRgb(128, 128, 128);
constexpr QRgb kRedPixel = qRgb(255, 0, 0);

// Converts a palette entry to the QRgb that QImage::pixel returns, so a curve drawn in that
// palette colour can be compared directly.
QRgb paletteRgb(int index)
{
    const graph::Rgb c = graph::paletteColor(index);
    return qRgb(c.red, c.green, c.blue);
}

/// The spectrum graph as the main window builds it: 909 x 469 pixels inside a 2-pixel border,
/// 6000 x 2500 units, Times New Roman 18 pt italic, with the cursor lines.
std::unique_ptr<widgets::GraphView> spectrumGraph()
{
    auto view = std::make_unique<widgets::GraphView>(QSize(909, 469), 6000, 2500,
                                                     widgets::GraphView::CursorLines::Shown);
    view->setFont(widgets::designFont(widgets::kTimes, 18, false, true));
    return view;
}

/// 0.5 keV channels, every channel from 2 to 299 at 45 % of full scale (a step at y 1200, pixel
/// row 225), channel 110 at full scale.
std::unique_ptr<calc::CalcState> flatSpectrum()
{
    // SpectrumMax 20 is the full scale; 9 / 20 gives the 45 % step. The frame runs from y 100 to
    // 2100, so the step sits at 2100 - 0.45 * 2000 = 1200, and 1200 * 469 / 2500 = 225.12 rounds
    // to row 225.
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = calc::ChannelWidth::Medium;
    state->SpectrumMax = 20;
    for (int c = 2; c <= 300; ++c) {
        state->Spectrum[static_cast<std::size_t>(c)] = 9;
    }
    state->Spectrum[110] = 20;
    return state;
}

QString rgbText(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

/// The picture box behind the graph: its image, the user-to-pixel mapping, the colours drawn, the
/// cursor overlays and the mouse positions it reports.
class TestGraphView final : public QObject
{
    Q_OBJECT

private slots:

    // Runs once before every other slot, so each view built below draws its text with the
    // substituted fonts.
    void initTestCase() { widgets::installFontSubstitutions(); }

    void sizes()
    {
        // The widget is 4 pixels larger than its image in each direction because of the 2-pixel
        // border on every side. A freshly built image is white from corner to corner.
        const auto view = spectrumGraph();
        QCOMPARE(view->image().size(), QSize(909, 469));
        QCOMPARE(view->image().format(), QImage::Format_RGB32);
        QCOMPARE(view->size(), QSize(913, 473));
        QCOMPARE(view->contentsRect(), QRect(2, 2, 909, 469));
        QCOMPARE(view->image().pixel(0, 0), kWhitePixel);
        QCOMPARE(view->image().pixel(908, 468), kWhitePixel);
    }

    void userToPixel_data()
    {
        // The scale is 909 / 6000 = 0.1515 pixels per unit across and 469 / 2500 = 0.1876 down,
        // rounded to the nearest pixel. For example, 2100 gives 393.96, which becomes 394, and
        // -900 gives -168.84, which becomes -169.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPointF>("pixel");
        QTest::newRow("origin") << 0.0 << 0.0 << QPointF(0, 0);
        QTest::newRow("frame top-left 151.5 rounds up") << 1000.0 << 100.0 << QPointF(152, 19);
        QTest::newRow("frame bottom-right") << 5500.0 << 2100.0 << QPointF(833, 394);
        QTest::newRow("far corner of the scale") << 6000.0 << 2500.0 << QPointF(909, 469);
        QTest::newRow("10 keV grid line 196.95") << 1300.0 << 300.0 << QPointF(197, 56);
        QTest::newRow("above the frame, negative") << 2000.0 << -900.0 << QPointF(303, -169);
    }

    void userToPixel()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPointF, pixel);
        const auto view = spectrumGraph();
        QCOMPARE(view->userToPixel(x, y), pixel);
    }

    void frameAndCurve_data()
    {
        // Each row is a palette index. The row names only label the runs, and the expected curve
        // colour is always taken from paletteRgb(color).
        QTest::addColumn<int>("color");
        QTest::newRow("red") << 12;
        QTest::newRow("blue") << 9;
        QTest::newRow("green") << 10;
        QTest::newRow("magenta") << 13;
        QTest::newRow("cyan") << 11;
        QTest::newRow("black") << 0;
    }

    void frameAndCurve()
    {
        QFETCH(int, color);
        const auto view = spectrumGraph();
        const auto state = flatSpectrum();
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        graph::CursorState cursor;
        QVERIFY(graph::plotSpectrum(*view, *state, cursor, color, "0.5 keV/ch."));
        const QImage &image = view->image();
        const QRgb curve = paletteRgb(color);

        // Vertical grid, one pixel wide, every 10 keV; row 188 is y 1000, clear of the curve.
        for (const int column :
             {197, 242, 288, 333, 379, 424, 470, 515, 561, 606, 651, 697, 742, 788}) {
            // Each grid line must be exactly one pixel wide, with white on both sides. The columns
            // are 300 units, or about 45.45 pixels, apart, starting from x 1300.
            QCOMPARE(rgbText(image.pixel(column, 188)), rgbText(kGreyPixel));
            QCOMPARE(rgbText(image.pixel(column - 1, 188)), rgbText(kWhitePixel));
            QCOMPARE(rgbText(image.pixel(column + 1, 188)), rgbText(kWhitePixel));
        }
        // Horizontal grid every tenth of full scale, seen in column 174 (x 1150).
        for (const int row : {56, 94, 131, 169, 206, 244, 281, 319, 356}) {
            // Rows are 200 units, or 37.5 pixels, apart, from y 300 (row 56) downwards. The check
            // on the row above confirms the line is not thickened upwards.
            QCOMPARE(rgbText(image.pixel(174, row)), rgbText(kGreyPixel));
            QCOMPARE(rgbText(image.pixel(174, row - 1)), rgbText(kWhitePixel));
        }
        // The frame box, two pixels wide, over the ends of the grid lines.
        for (const QPoint p : {QPoint(151, 188), QPoint(152, 188), QPoint(832, 188),
                               QPoint(833, 188), QPoint(300, 18), QPoint(300, 19), QPoint(300, 393),
                               QPoint(300, 394), QPoint(197, 19)}) {
            // The box lies at columns 151-152 and 832-833 and rows 18-19 and 393-394. The point
            // (197, 19) shows that the frame is drawn over the top end of the 10 keV grid line.
            QCOMPARE(rgbText(image.pixel(p)), rgbText(kBlackPixel));
        }
        QCOMPARE(rgbText(image.pixel(150, 188)), rgbText(kWhitePixel));
        QCOMPARE(rgbText(image.pixel(834, 188)), rgbText(kWhitePixel));
        // The 45 % step, two pixels high, and the riser of the peak channel 110 (x 2642.5).
        for (const QPoint p : {QPoint(303, 224), QPoint(303, 225), QPoint(700, 225),
                               QPoint(399, 100), QPoint(400, 100)}) {
            // Columns 399 and 400 show that the riser at x 2642.5 (pixel 400.34) is two pixels
            // wide. Column 303 and row 225 show the step.
            QCOMPARE(rgbText(image.pixel(p)), rgbText(curve));
        }
        // The rows just outside 224-225 must stay white, so the step is exactly two pixels high.
        QCOMPARE(rgbText(image.pixel(303, 223)), rgbText(kWhitePixel));
        QCOMPARE(rgbText(image.pixel(303, 226)), rgbText(kWhitePixel));
        // Background around and inside the frame.
        for (const QPoint p :
             {QPoint(5, 5), QPoint(174, 300), QPoint(870, 100), QPoint(900, 300)}) {
            QCOMPARE(rgbText(image.pixel(p)), rgbText(kWhitePixel));
        }
        // Nothing but the palette colours drawn: no antialiasing shades anywhere, text included.
        const QSet<QRgb> allowed{kWhitePixel, kBlackPixel, kGreyPixel, curve};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel outside the allowed set, including one in the caption text, fails the
                // test, so the drawing must be fully aliased.
                if (!allowed.contains(image.pixel(x, y))) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(rgbText(image.pixel(x, y)))));
                }
            }
        }
    }

    void textIsPrintedBelowAndRightOfThePosition()
    {
        const auto view = spectrumGraph();
        // Ink is expected only to the right of and below this pixel, in a box 120 pixels wide and
        // 30 high, so the position is the text's top-left corner.
        view->setCurrentPosition(200, 500); // pixel (30, 94)
        view->print("Relative");
        const QImage &image = view->image();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == kWhitePixel) {
                    continue;
                }
                QCOMPARE(rgbText(image.pixel(x, y)), rgbText(kBlackPixel));
                QVERIFY2(x >= 30 && x < 150 && y >= 94 && y < 94 + 30,
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                ++inked;
            }
        }
        // Requiring more than 50 inked pixels makes sure something was printed at all, so the
        // bounds check cannot pass on an empty image.
        QVERIFY(inked > 50);
    }

    void printMovesToTheNextLine()
    {
        const auto view = spectrumGraph();
        // Lists every row that has non-white ink between columns left and right, with the right
        // column excluded. Each row is listed once.
        const auto inkRows = [&view](int left, int right) {
            QList<int> rows;
            for (int y = 0; y < view->image().height(); ++y) {
                for (int x = left; x < right; ++x) {
                    if (view->image().pixel(x, y) != kWhitePixel) {
                        rows << y;
                        break;
                    }
                }
            }
            return rows;
        };
        // Two prints followed by clear() set up the state; the later prints check that clear()
        // resets the current position to the origin rather than keeping the last one.
        view->setCurrentPosition(3000, 500);
        view->print("Il");
        view->print("Il");
        view->setCurrentPosition(3000, 500);
        view->clear();
        view->print("Il");
        const QList<int> atOrigin = inkRows(0, 909);
        QVERIFY(!atOrigin.isEmpty());
        QVERIFY2(atOrigin.first() < 30, "clear puts the position back at the origin");
        view->clear();
        view->setCurrentPosition(3000, 500);
        view->print("Il");
        // Columns 440-520 span x 3000, which is pixel 454.5, so only the text printed at that x is
        // counted.
        const QList<int> firstLine = inkRows(440, 520);
        view->print("Il");
        const QList<int> bothLines = inkRows(440, 520);
        QVERIFY(!firstLine.isEmpty());
        QVERIFY(bothLines.size() > firstLine.size());
        // The second line starts one line height (about 27 pixels for 24-pixel type) lower and
        // at the same x.
        QVERIFY(bothLines.last() - firstLine.last() >= 24);
        QVERIFY(bothLines.last() - firstLine.last() <= 32);
    }

    void filledBoxIncludesBothCorners()
    {
        const auto view = spectrumGraph();
        // Both corners are inclusive: 1000 maps to 151.5, rounded to 152, and 1200 maps to 225.12,
        // rounded to 225. The checks below confirm that no pixel spills past either corner.
        view->filledBox(1000, 1000, 1300, 1200, graph::kLightRed); // pixels (152,188)-(197,225)
        const QImage &image = view->image();
        for (const QPoint p : {QPoint(152, 188), QPoint(197, 225), QPoint(170, 200)}) {
            QCOMPARE(rgbText(image.pixel(p)), rgbText(kRedPixel));
        }
        for (const QPoint p :
             {QPoint(151, 188), QPoint(198, 225), QPoint(197, 226), QPoint(152, 187)}) {
            QCOMPARE(rgbText(image.pixel(p)), rgbText(kWhitePixel));
        }
    }

    void titleRepaintErasesTheLowerCaptionLines()
    {
        const auto view = spectrumGraph();
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        const auto inked = [&view](QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (view->image().pixel(x, y) != kWhitePixel) {
                        return true;
                    }
                }
            }
            return false;
        };
        // Each rectangle starts at the pixel row of its user y; for example, 500 gives 93.8, which
        // becomes row 94.
        const QRect relative(0, 94, 149, 30);    // "Relative" from y 500
        const QRect secondLine(0, 169, 149, 37); // "Fluence" from y 900 down to the box end
        QVERIFY(inked(relative));
        QVERIFY(inked(secondLine));
        // The untouched top line is saved so the repaint can be shown to leave it pixel-identical,
        // while the lines below are erased and redrawn.
        const QImage relativeBefore = view->image().copy(relative);

        graph::repaintQuantityTitle(*view, calc::Quantity::Exposure);

        QVERIFY(!inked(secondLine));
        QVERIFY(inked(QRect(0, 131, 149, 30))); // "Exposure" from y 700
        QCOMPARE(view->image().copy(relative), relativeBefore);
    }

    void redrawingTheFrameRemovesCurves()
    {
        const auto view = spectrumGraph();
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        const QImage empty = view->image().copy();
        const auto state = flatSpectrum();
        graph::CursorState cursor;
        QVERIFY(graph::plotSpectrum(*view, *state, cursor, graph::kLightRed, "0.5 keV/ch."));
        QVERIFY(view->image() != empty);
        // Drawing the frame again must restore the image exactly, so drawGraphFrame clears the
        // whole image and does not only draw on top of it.
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        QVERIFY(view->image() == empty);
    }

    void curveFarAboveTheFrameIsClipped()
    {
        const auto view = spectrumGraph();
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        auto state = flatSpectrum();
        // A value 5e10 times the scale maximum would map far outside the image. The riser must
        // still be drawn from the step up to row 0 rather than vanish.
        state->Spectrum[110] = 1e12; // against a tiny reference: far beyond the surface
        graph::CursorState cursor;
        QVERIFY(graph::plotSpectrum(*view, *state, cursor, graph::kLightRed, "0.5 keV/ch."));
        // The riser still runs straight up to the top edge of the image.
        QCOMPARE(rgbText(view->image().pixel(400, 0)), rgbText(kRedPixel));
        QCOMPARE(rgbText(view->image().pixel(400, 150)), rgbText(kRedPixel));
        QCOMPARE(rgbText(view->image().pixel(303, 225)), rgbText(kRedPixel));
    }

    void cursorLinesAreOverlays()
    {
        const auto view = spectrumGraph();
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        // The cursor lines are child widgets found by their object names, not pixels in the image.
        // They stay hidden until setCursorVisible(true).
        auto *line6 = view->findChild<QWidget *>(QStringLiteral("Line6"));
        auto *line7 = view->findChild<QWidget *>(QStringLiteral("Line7"));
        QVERIFY(line6 != nullptr);
        QVERIFY(line7 != nullptr);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(!line6->isVisible());
        QVERIFY(!line7->isVisible());
        const QImage before = view->image().copy();

        view->setCursorColor(graph::kLightRed);
        view->setCursorX(2000);
        view->setCursorY(1000);
        view->setCursorVisible(true);

        QVERIFY(line6->isVisible());
        QVERIFY(line7->isVisible());
        // Line6 is x 2000 (pixel 303), running from row 19 for 376 rows, down to row 394. Line7 is
        // y 1000 (row 188), running from column 152 for 682 columns, to column 833. These are the
        // frame edges.
        QCOMPARE(line6->geometry(), QRect(303, 19, 1, 376));  // x 2000, y 100..2100
        QCOMPARE(line7->geometry(), QRect(152, 188, 682, 1)); // y 1000, x 1000..5500
        // The backing image is unchanged; the red lines appear only in grab(), whose coordinates
        // include the 2-pixel border.
        QVERIFY(view->image() == before);
        const QImage shown = view->grab().toImage();
        QCOMPARE(rgbText(shown.pixel(2 + 303, 2 + 300)), rgbText(kRedPixel));
        QCOMPARE(rgbText(shown.pixel(2 + 600, 2 + 188)), rgbText(kRedPixel));

        // Clearing and redrawing the graph leaves the lines as they are.
        graph::drawGraphFrame(*view, calc::Quantity::PhotonFluence);
        // drawGraphFrame does not touch the overlay widgets, so a visible cursor stays where it
        // was.
        QVERIFY(line6->isVisible());
        QCOMPARE(line6->geometry().x(), 303);

        view->setCursorVisible(false);
        QVERIFY(!line6->isVisible());
        QVERIFY(!line7->isVisible());
    }

    void withoutCursorLinesThereAreNone()
    {
        // The user extents are computed so that the far corner (157.27, 54.2) maps to pixel (173,
        // 61), checked below. With CursorLines::None the cursor setters must run without any line
        // widgets.
        widgets::GraphView list(QSize(173, 61), 173 * 15 / 16.500076, 61 * 15 / 16.875069,
                                widgets::GraphView::CursorLines::None);
        QVERIFY(list.findChild<QWidget *>(QStringLiteral("Line6")) == nullptr);
        list.setCursorVisible(true);
        list.setCursorX(10);
        QCOMPARE(list.size(), QSize(177, 65));
        QCOMPARE(list.userToPixel(157.27, 54.2), QPointF(173, 61));
    }

    void mouseMovesArriveInUserUnits_data()
    {
        QTest::addColumn<QPoint>("widgetPos");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Widget positions include the 2-pixel border, so widget (2, 2) is image pixel (0, 0). The
        // reported values are the pixel times 6000 / 909 and 2500 / 469, without rounding.
        QTest::newRow("first pixel of the drawing area is the origin")
            << QPoint(2, 2) << true << 0.0 << 0.0;
        QTest::newRow("pixel 303,188")
            << QPoint(305, 190) << true << 303 * 6000.0 / 909 << 188 * 2500.0 / 469;
        QTest::newRow("last pixel of the drawing area")
            << QPoint(910, 470) << true << 908 * 6000.0 / 909 << 468 * 2500.0 / 469;
        // Points on the border lie outside the contents rectangle, so no mouseMovedUser signal may
        // be emitted for them.
        QTest::newRow("on the border: not reported") << QPoint(1, 100) << false << 0.0 << 0.0;
        QTest::newRow("on the far border: not reported") << QPoint(911, 100) << false << 0.0 << 0.0;
    }

    void mouseMovesArriveInUserUnits()
    {
        QFETCH(QPoint, widgetPos);
        QFETCH(bool, reported);
        QFETCH(double, x);
        QFETCH(double, y);
        const auto view = spectrumGraph();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Moving the pointer elsewhere first, before the spy exists, makes the move under test a
        // real change of position. The spy then counts only that move.
        QTest::mouseMove(view.get(), QPoint(450, 300));
        QSignalSpy spy(view.get(), &widgets::GraphView::mouseMovedUser);

        QTest::mouseMove(view.get(), widgetPos);

        if (!reported) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), x);
        QCOMPARE(spy.at(0).at(1).toDouble(), y);
    }

    void mouseMovesPassThroughTheCursorLines()
    {
        const auto view = spectrumGraph();
        view->setCursorX(2000);
        view->setCursorY(1000);
        view->setCursorVisible(true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QSignalSpy spy(view.get(), &widgets::GraphView::mouseMovedUser);

        // Both positions lie on visible cursor lines. The signal is still emitted for each, so the
        // overlays do not take the mouse events away from the view.
        QTest::mouseMove(view.get(), QPoint(2 + 303, 2 + 300)); // on Line6
        QTest::mouseMove(view.get(), QPoint(2 + 600, 2 + 188)); // on Line7

        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toDouble(), 303 * 6000.0 / 909);
        QCOMPARE(spy.at(1).at(1).toDouble(), 188 * 2500.0 / 469);
    }
};

QTEST_MAIN(TestGraphView)
#include "test_graphview.moc"
