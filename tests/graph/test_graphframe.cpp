/*
 * Checks the empty graph frame against the calls that a graph::RecordingSurface logs as text.
 * drawGraphFrame is expected to emit, in order, the clear, the grey grid, the axis numbers and
 * captions, the quantity's caption lines and finally the black box at width 2.
 * repaintQuantityTitle only erases and rewrites the caption box. The mapping rows pin energyX,
 * valueY and channelX to exact doubles.
 */
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include "graphframe.h"
#include "recordingsurface.h"

namespace {

// Turns the logged calls into a QStringList so that QCOMPARE can show which entry differs.
QStringList recorded(const graph::RecordingSurface &surface)
{
    QStringList lines;
    for (const std::string &call : surface.calls()) {
        lines << QString::fromStdString(call);
    }
    return lines;
}

/// What every frame starts with: cleared, thin grey grid every 10 keV across and every tenth of
/// full scale down, axis numbers and captions, the first caption line.
QStringList frameStart()
{
    // Vertical grid lines run every 300 units (10 keV at 30 units per keV) from 1300 to 5200, and
    // horizontal ones every 200 units (a tenth of the 2000-unit height) from 300 to 1900. The
    // frame edges themselves are left to the box. The list ends on the position of the second
    // caption line, which is recorded for every quantity, including those that print nothing
    // there.
    return {
        "clear",
        "width 1",
        "line 1300,100 -> 1300,2100 c8",
        "line 1600,100 -> 1600,2100 c8",
        "line 1900,100 -> 1900,2100 c8",
        "line 2200,100 -> 2200,2100 c8",
        "line 2500,100 -> 2500,2100 c8",
        "line 2800,100 -> 2800,2100 c8",
        "line 3100,100 -> 3100,2100 c8",
        "line 3400,100 -> 3400,2100 c8",
        "line 3700,100 -> 3700,2100 c8",
        "line 4000,100 -> 4000,2100 c8",
        "line 4300,100 -> 4300,2100 c8",
        "line 4600,100 -> 4600,2100 c8",
        "line 4900,100 -> 4900,2100 c8",
        "line 5200,100 -> 5200,2100 c8",
        "line 1000,300 -> 5500,300 c8",
        "line 1000,500 -> 5500,500 c8",
        "line 1000,700 -> 5500,700 c8",
        "line 1000,900 -> 5500,900 c8",
        "line 1000,1100 -> 5500,1100 c8",
        "line 1000,1300 -> 5500,1300 c8",
        "line 1000,1500 -> 5500,1500 c8",
        "line 1000,1700 -> 5500,1700 c8",
        "line 1000,1900 -> 5500,1900 c8",
        "pos 1000,2120",
        "print 0",
        "pos 2450,2120",
        "print 50",
        "pos 3900,2120",
        "print 100",
        "pos 5400,2120",
        "print 150",
        "pos 3750,2250",
        "print Photon energy in keV",
        "pos 200,500",
        "print Relative",
        "pos 230,700",
    };
}

// The box comes last, at width 2 in colour 0, so it is drawn over the grid's end points.
const QStringList kFrameEnd{"width 2", "box 1000,100 -> 5500,2100 c0"};

} // namespace

/// The empty graph drawn for each quantity, the caption repaint of the quantity options, and the
/// frame's mapping of energies, channels and values to user coordinates.
class TestGraphFrame final : public QObject
{
    Q_OBJECT

private slots:

    // The expected values follow energyX(e) = 1000 + 30 * e, valueY(v, vmax) = 2100 - 2000 * v /
    // vmax and channelX(w, c) = 1000 + w * c, where w is the bar width in units; for example,
    // channelX(6, 1.5) = 1009.
    void mapping_data()
    {
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("expected");
        QTest::newRow("0 keV: frame left") << graph::energyX(0) << 1000.0;
        QTest::newRow("150 keV: frame right") << graph::energyX(150) << 5500.0;
        QTest::newRow("50 keV: 30 units per keV") << graph::energyX(50) << 2500.0;
        QTest::newRow("value 0: frame bottom") << graph::valueY(0, 4.5) << 2100.0;
        QTest::newRow("full scale: frame top") << graph::valueY(4.5, 4.5) << 100.0;
        QTest::newRow("half scale: frame middle") << graph::valueY(2.25, 4.5) << 1100.0;
        QTest::newRow("above full scale: over the frame") << graph::valueY(1.5, 1) << -900.0;
        // 2000 * v / vmax as written, not 2000 * (v / vmax) (1528.5714285714284).
        QTest::newRow("value: 2000 * v divided last")
            << graph::valueY(0.02, 0.07) << 2100 - 2000 * 0.02 / 0.07;
        QTest::newRow("0.2 keV bar: channel 2 centre") << graph::channelX(6, 2) << 1012.0;
        QTest::newRow("0.2 keV bar: channel 2 left edge") << graph::channelX(6, 2 - 0.5) << 1009.0;
        QTest::newRow("0.5 keV cursor: channel 300 centre on the right edge")
            << graph::channelX(15 * 1.0, 300) << 5500.0;
        QTest::newRow("0.2 keV cursor: 15 * 0.4 units, channel 750 centre on the right edge")
            << graph::channelX(15 * 0.4, 750) << 5500.0;
        QTest::newRow("channel: product first, as 1000 + 15 * f * c")
            << graph::channelX(15 * 0.4, 333) << 1000 + 15 * 0.4 * 333;
    }

    /// Exact equality: the plot and the cursor must land on the same coordinates as before.
    void mapping()
    {
        QFETCH(double, actual);
        QFETCH(double, expected);
        QVERIFY2(actual == expected,
                 qPrintable(
                     QStringLiteral("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    // Modes 1 .. 3 add their caption lines after Relative; any other value, negative ones
    // included, adds none.
    void frameForQuantity_data()
    {
        QTest::addColumn<int>("quantityMode");
        QTest::addColumn<QStringList>("caption");
        QTest::newRow("photon fluence: three caption lines")
            << 1 << QStringList{"print Photon", "pos 230,900", "print Fluence"};
        QTest::newRow("exposure: two caption lines") << 2 << QStringList{"print Exposure"};
        // The frame writes a lower-case fluence here, unlike the title repaint.
        QTest::newRow("energy fluence: lower-case fluence")
            << 3 << QStringList{"print Energy", "pos 230,900", "print fluence"};
        QTest::newRow("mode 0: only Relative") << 0 << QStringList{};
        QTest::newRow("mode 4: only Relative") << 4 << QStringList{};
        QTest::newRow("negative mode: only Relative") << -1 << QStringList{};
    }

    void frameForQuantity()
    {
        QFETCH(int, quantityMode);
        QFETCH(QStringList, caption);
        graph::RecordingSurface surface;
        // The numbers outside 1 .. 3 stand for a quantity read from somewhere unchecked: the
        // enum holds them as they are.
        graph::drawGraphFrame(surface, static_cast<calc::Quantity>(quantityMode));
        QCOMPARE(recorded(surface), frameStart() + caption + kFrameEnd);
    }

    // The repaint first fills the caption box with colour 15, then writes the lines, with the
    // second one at x 260, 30 units right of the frame's 230.
    void titleRepaint_data()
    {
        QTest::addColumn<int>("quantityMode");
        QTest::addColumn<QStringList>("expected");
        const QString erase = "fill 0,690 -> 980,1100 c15";
        QTest::newRow("photon fluence: second line 30 units right")
            << 1
            << QStringList{erase, "pos 230,700", "print Photon", "pos 260,900", "print Fluence"};
        QTest::newRow("exposure: one line")
            << 2 << QStringList{erase, "pos 230,700", "print Exposure"};
        QTest::newRow("energy fluence: capital F here")
            << 3
            << QStringList{erase, "pos 230,700", "print Energy", "pos 260,900", "print Fluence"};
        // An unknown value still erases the box but writes nothing.
        QTest::newRow("unknown mode: box erased only") << 7 << QStringList{erase};
    }

    void titleRepaint()
    {
        QFETCH(int, quantityMode);
        QFETCH(QStringList, expected);
        graph::RecordingSurface surface;
        // As above: 7 is a quantity value outside the three.
        graph::repaintQuantityTitle(surface, static_cast<calc::Quantity>(quantityMode));
        QCOMPARE(recorded(surface), expected);
    }
};

QTEST_APPLESS_MAIN(TestGraphFrame)
#include "test_graphframe.moc"
