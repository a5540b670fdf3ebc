/*
 * Checks graph::plotSpectrum, which draws a calc::CalcState spectrum as a staircase onto a
 * graph::RecordingSurface and stores the curve colour in a graph::CursorState. It also checks
 * graph::curveColorFromOptions, which picks that colour from five options. The recorded calls
 * start with width 2 and a point at the frame's bottom-left corner, then give two lineto calls per
 * channel from 2 to the last drawn channel, and end with the frame box and the width label at
 * 4400,330. A SpectrumMax of zero, NaN or infinity makes the plot return false with nothing
 * recorded.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <QStringList>
#include <QTest>

#include "plotspectrum.h"
#include "recordingsurface.h"

namespace {

// As in the frame test, this turns the logged calls into a list that QCOMPARE can diff.
QStringList recorded(const graph::RecordingSurface &surface)
{
    QStringList lines;
    for (const std::string &call : surface.calls()) {
        lines << QString::fromStdString(call);
    }
    return lines;
}

/// A spectrum of full scale 8: channel 2 at a quarter, channel 3 at full scale, channel 4 at
/// half, the last drawn channel at an eighth, the channel after it (never drawn) at full scale,
/// every other channel zero.
std::unique_ptr<calc::CalcState> smallSpectrum(int channelWidthMode, int lastDrawn)
{
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = static_cast<calc::ChannelWidth>(channelWidthMode);
    state->SpectrumMax = 8;
    state->Spectrum[2] = 2;
    state->Spectrum[3] = 8;
    state->Spectrum[4] = 4;
    // With the last drawn channel at an eighth, the tail's final step sits at 2100 - 2000 / 8 =
    // 1850.
    state->Spectrum[static_cast<std::size_t>(lastDrawn)] = 1;
    // Drawing this channel would add a rise to y 100 after 1850; the tails expect none.
    state->Spectrum[static_cast<std::size_t>(lastDrawn + 1)] = 8;
    return state;
}

} // namespace

/// The staircase curve: its steps, its colour, and the cases without a full scale.
class TestPlotSpectrum final : public QObject
{
    Q_OBJECT

private slots:

    // Each channel is a vertical line to its height at its left edge, then a run to its right
    // edge, with the edges at channel -/+ 0.5 bar widths. At 0.2 keV, channel 2 runs from 1009 to
    // 1015 at 2100 - 2000 * 2 / 8 = 1600. Channel 1 gets no step: the first lineto goes from the
    // corner point straight to channel 2's left edge.
    void staircase_data()
    {
        QTest::addColumn<int>("channelWidthMode");
        QTest::addColumn<int>("lastDrawn");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QStringList>("tail");

        // The last drawn channel's right edge falls half a bar short of 5500: 1000 + 6 * 749.5 =
        // 5497.
        QTest::newRow("0.2 keV in red: bars 6 wide up to channel 749")
            << 1 << 749 << 12 << "0.2 keV/ch."
            << QStringList{"width 2",
                           "point 1000,2100 c0",
                           "lineto 1009,1600 c12",
                           "lineto 1015,1600 c12",
                           "lineto 1015,100 c12",
                           "lineto 1021,100 c12",
                           "lineto 1021,1100 c12",
                           "lineto 1027,1100 c12",
                           "lineto 1027,2100 c12",
                           "lineto 1033,2100 c12"}
            << QStringList{"lineto 5479,2100 c12",
                           "lineto 5485,2100 c12",
                           "lineto 5485,2100 c12",
                           "lineto 5491,2100 c12",
                           "lineto 5491,1850 c12",
                           "lineto 5497,1850 c12",
                           "width 2",
                           "box 1000,100 -> 5500,2100 c0",
                           "pos 4400,330",
                           "print 0.2 keV/ch."};
        QTest::newRow("0.5 keV in blue: bars 15 wide up to channel 299")
            << 2 << 299 << 9 << "0.5 keV/ch."
            << QStringList{"width 2",
                           "point 1000,2100 c0",
                           "lineto 1022.5,1600 c9",
                           "lineto 1037.5,1600 c9",
                           "lineto 1037.5,100 c9",
                           "lineto 1052.5,100 c9",
                           "lineto 1052.5,1100 c9",
                           "lineto 1067.5,1100 c9",
                           "lineto 1067.5,2100 c9",
                           "lineto 1082.5,2100 c9"}
            << QStringList{"lineto 5447.5,2100 c9",
                           "lineto 5462.5,2100 c9",
                           "lineto 5462.5,2100 c9",
                           "lineto 5477.5,2100 c9",
                           "lineto 5477.5,1850 c9",
                           "lineto 5492.5,1850 c9",
                           "width 2",
                           "box 1000,100 -> 5500,2100 c0",
                           "pos 4400,330",
                           "print 0.5 keV/ch."};
        QTest::newRow("1.0 keV in black: bars 30 wide up to channel 149")
            << 3 << 149 << 0 << "1.0 keV/ch."
            << QStringList{"width 2",
                           "point 1000,2100 c0",
                           "lineto 1045,1600 c0",
                           "lineto 1075,1600 c0",
                           "lineto 1075,100 c0",
                           "lineto 1105,100 c0",
                           "lineto 1105,1100 c0",
                           "lineto 1135,1100 c0",
                           "lineto 1135,2100 c0",
                           "lineto 1165,2100 c0"}
            << QStringList{"lineto 5395,2100 c0",
                           "lineto 5425,2100 c0",
                           "lineto 5425,2100 c0",
                           "lineto 5455,2100 c0",
                           "lineto 5455,1850 c0",
                           "lineto 5485,1850 c0",
                           "width 2",
                           "box 1000,100 -> 5500,2100 c0",
                           "pos 4400,330",
                           "print 1.0 keV/ch."};
        // Width mode 0 gets 30-unit bars. The label is passed in, so it reads 1.0 keV only because
        // the row supplies it.
        QTest::newRow("unknown width mode draws as 1.0 keV")
            << 0 << 149 << 13 << "1.0 keV/ch."
            << QStringList{"width 2",
                           "point 1000,2100 c0",
                           "lineto 1045,1600 c13",
                           "lineto 1075,1600 c13",
                           "lineto 1075,100 c13",
                           "lineto 1105,100 c13",
                           "lineto 1105,1100 c13",
                           "lineto 1135,1100 c13",
                           "lineto 1135,2100 c13",
                           "lineto 1165,2100 c13"}
            << QStringList{
                   "lineto 5455,1850 c13",         "lineto 5485,1850 c13", "width 2",
                   "box 1000,100 -> 5500,2100 c0", "pos 4400,330",         "print 1.0 keV/ch."};
    }

    void staircase()
    {
        QFETCH(int, channelWidthMode);
        QFETCH(int, lastDrawn);
        QFETCH(int, color);
        QFETCH(QString, label);
        QFETCH(QStringList, head);
        QFETCH(QStringList, tail);
        const auto state = smallSpectrum(channelWidthMode, lastDrawn);
        graph::CursorState cursor;
        graph::RecordingSurface surface;

        // The call returns true when it has drawn the curve.
        QVERIFY(graph::plotSpectrum(surface, *state, cursor, color, label.toStdString()));

        const QStringList calls = recorded(surface);
        QCOMPARE(calls.mid(0, head.size()), head);
        QCOMPARE(calls.mid(calls.size() - tail.size()), tail);
        // Two lines per drawn channel 2..lastDrawn and nothing else between start and frame box.
        const QStringList steps = calls.mid(2, calls.size() - 6);
        // This covers channels 2 .. lastDrawn, e.g. 2 * 298 = 596 calls at 0.5 keV.
        QCOMPARE(steps.size(), 2 * (lastDrawn - 1));
        QCOMPARE(steps.filter("lineto ").size(), steps.size());
        // The chosen colour is kept in the cursor state, and the plot leaves SpectrumMax and the
        // spectrum values as they were.
        QCOMPARE(cursor.CurveColor, color);
        QCOMPARE(state->SpectrumMax, 8.0);
        QCOMPARE(state->Spectrum[3], 8.0);
    }

    void curveAboveItsFullScaleRisesOverTheFrame()
    {
        // Drawn against a smaller reference: 1.5 times the full scale lies 1000 units above the
        // frame top, and the value is not limited.
        calc::CalcState state;
        graph::CursorState cursor;
        state.ChannelWidthMode = calc::ChannelWidth::Medium;
        state.SpectrumMax = 4;
        // Channel 3 at 6 against a full scale of 4 gives 2100 - 2000 * 6 / 4 = -900.
        state.Spectrum[3] = 6;
        graph::RecordingSurface surface;
        QVERIFY(graph::plotSpectrum(surface, state, cursor, 12, "0.5 keV/ch."));
        const QStringList expected{"width 2",
                                   "point 1000,2100 c0",
                                   "lineto 1022.5,2100 c12",
                                   "lineto 1037.5,2100 c12",
                                   "lineto 1037.5,-900 c12",
                                   "lineto 1052.5,-900 c12",
                                   "lineto 1052.5,2100 c12"};
        QCOMPARE(recorded(surface).mid(0, expected.size()), expected);
    }

    void stepHeightIsNotRoundedByThePlot()
    {
        calc::CalcState state;
        graph::CursorState cursor;
        state.ChannelWidthMode = calc::ChannelWidth::Coarse;
        state.SpectrumMax = 3;
        state.Spectrum[2] = 1;
        graph::RecordingSurface surface;
        QVERIFY(graph::plotSpectrum(surface, state, cursor, 10, "1.0 keV/ch."));
        // 2100 - 2000 * 1 / 3 = 1433.33..., and the expected call keeps the fraction, so the
        // height reaches the surface without being rounded to whole units.
        QCOMPARE(recorded(surface).at(2), QStringLiteral("lineto 1045,1433.333333 c10"));
    }

    void noFullScaleDrawsNothing_data()
    {
        QTest::addColumn<double>("spectrumMax");
        // Zero, NaN and infinity all count as no full scale.
        QTest::newRow("zero: no spectrum") << 0.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }

    void noFullScaleDrawsNothing()
    {
        QFETCH(double, spectrumMax);
        calc::CalcState state;
        graph::CursorState cursor;
        state.ChannelWidthMode = calc::ChannelWidth::Medium;
        state.SpectrumMax = spectrumMax;
        // Channel 10 holds data that would otherwise be drawn, and CurveColor starts at 9, so the
        // checks prove a failed plot neither records calls nor stores 12.
        state.Spectrum[10] = 5;
        cursor.CurveColor = 9;
        graph::RecordingSurface surface;
        QVERIFY(!graph::plotSpectrum(surface, state, cursor, 12, "0.5 keV/ch."));
        QVERIFY(surface.calls().empty());
        QCOMPARE(cursor.CurveColor, 9);
    }

    void colourChoice_data()
    {
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("blue");
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("magenta");
        QTest::addColumn<bool>("cyan");
        QTest::addColumn<int>("expected");
        // The codes are red 12, blue 9, green 10, magenta 13, cyan 11, and none gives 0. In the
        // combined rows, an option earlier in the argument order wins over the later ones checked.
        QTest::newRow("red") << true << false << false << false << false << 12;
        QTest::newRow("blue") << false << true << false << false << false << 9;
        QTest::newRow("green") << false << false << true << false << false << 10;
        QTest::newRow("magenta") << false << false << false << true << false << 13;
        QTest::newRow("cyan") << false << false << false << false << true << 11;
        QTest::newRow("none selected is black") << false << false << false << false << false << 0;
        QTest::newRow("red wins over every later option")
            << true << true << true << true << true << 12;
        QTest::newRow("green wins over magenta and cyan")
            << false << false << true << true << true << 10;
        QTest::newRow("magenta wins over cyan") << false << false << false << true << true << 13;
    }

    void colourChoice()
    {
        QFETCH(bool, red);
        QFETCH(bool, blue);
        QFETCH(bool, green);
        QFETCH(bool, magenta);
        QFETCH(bool, cyan);
        QFETCH(int, expected);
        QCOMPARE(graph::curveColorFromOptions(red, blue, green, magenta, cyan), expected);
    }
};

QTEST_APPLESS_MAIN(TestPlotSpectrum)
#include "test_plotspectrum.moc"
