#include <memory>

#include <QStringList>
#include <QTest>

#include "plotmeasured.h"
#include "recordingsurface.h"
#include "tolerance.h"

namespace {

/// A measured fluence on the 0.5 keV grid covering channels 10 .. 100: 4 counts in channel 20,
/// 8 in channel 40, nothing else.
calc::GridSpectrum measured()
{
    calc::GridSpectrum grid;
    grid.width = calc::ChannelWidth::Medium;
    grid.counts.assign(301, 0.0);
    grid.counts[20] = 4;
    grid.counts[40] = 8;
    grid.firstCovered = 10;
    grid.lastCovered = 100;
    return grid;
}

} // namespace

/// The heights of a measured curve and its thin staircase.
class TestPlotMeasured final : public QObject
{
    Q_OBJECT

private slots:
    void heights_data();
    void heights();
    void thinStaircaseThenFrame();
};

void TestPlotMeasured::heights_data()
{
    QTest::addColumn<int>("reference"); // calc::Reference
    QTest::addColumn<double>("spectrumMax");
    QTest::addColumn<double>("channel40");
    // Relative to its own maximum, however the computed curves stand.
    QTest::newRow("no reference") << 0 << 10.0 << 1.0;
    QTest::newRow("reference to come") << 1 << 10.0 << 1.0;
    // Fixed reference: the area of the newest computed curve over channels 10 .. 100 (3 + 3 = 6)
    // given to the measured one (12 counts: a factor 0.5), on the reference's full scale 10.
    QTest::newRow("fixed reference") << 2 << 10.0 << 0.4;
    QTest::newRow("fixed reference, nothing computed") << 2 << 0.0 << 1.0;
}

void TestPlotMeasured::heights()
{
    QFETCH(int, reference);
    QFETCH(double, spectrumMax);
    QFETCH(double, channel40);
    auto state = std::make_unique<calc::CalcState>();
    state->QuantityMode = calc::Quantity::PhotonFluence;
    state->ReferenceMode = static_cast<calc::Reference>(reference);
    state->SpectrumMax = spectrumMax;
    state->Spectrum[5] = 100; // outside the measured channels: not in the area
    state->Spectrum[30] = 3;
    state->Spectrum[60] = 3;
    const calc::AttenuationColumns table;
    const std::vector<double> heights = graph::measuredCurve(measured(), *state, table);
    QCOMPARE(heights.size(), std::size_t(301));
    QVERIFY(testsupport::closeRelative(heights[40], channel40, 1e-15));
    QVERIFY(testsupport::closeRelative(heights[20], channel40 / 2, 1e-15));
    QCOMPARE(heights[21], 0.0);
}

void TestPlotMeasured::thinStaircaseThenFrame()
{
    graph::RecordingSurface surface;
    std::vector<double> heights(301, 0.0);
    heights[2] = 0.5;
    graph::plotMeasured(surface, heights, calc::ChannelWidth::Medium, 10);
    const std::vector<std::string> &calls = surface.calls();
    // Width 1, two lines per drawn channel (1 .. 299), then the frame at width 2.
    QCOMPARE(calls.front(), std::string("width 1"));
    QCOMPARE(calls.size(), std::size_t(1 + 2 * 299 + 2));
    QCOMPARE(calls[calls.size() - 2], std::string("width 2"));
    QVERIFY(QString::fromStdString(calls.back()).startsWith("box"));
    // Channel 2 at half the full scale: up at x 1000 + 15 * 1.5, along to 1000 + 15 * 2.5.
    QStringList steps;
    for (std::size_t k = 3; k <= 6; ++k) {
        steps << QString::fromStdString(calls[k]);
    }
    QVERIFY2(steps.join('\n').contains("1022.5,1100"), qPrintable(steps.join('\n')));
    QVERIFY2(steps.join('\n').contains("1037.5,1100"), qPrintable(steps.join('\n')));
}

QTEST_GUILESS_MAIN(TestPlotMeasured)
#include "test_plotmeasured.moc"
