/*
 * Tests the tube-output stage one waveform step and one channel at a time. tubeOutput fills a
 * coefficient array with a smooth power law that steps up at 69.5 keV and runs computeTubeOutput
 * on it. The tests then rebuild single channels from waveformSteps and bremsstrahlungChannel,
 * separating out the characteristic-line share as a percentage of the total bremsstrahlung. They
 * also check the step lists of each waveform, the range of computed channels, and targetCotangent
 * at edge angles.
 */
#include <cmath>
#include <memory>

#include <QTest>

#include "tolerance.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"

namespace {

using calc::ChannelWidth;
using calc::Waveform;

/// A smooth tungsten coefficient on every channel, and the fast tube output computed with it.
struct Computed
{
    // Indexed by channel number; index 0 is never filled and stays zero.
    calc::ChannelArray mu{};
    calc::TubeOutputChannels out;
};

/// The tube output of `kv`, `waveform`, `width` and `cot` over the smooth coefficients.
std::unique_ptr<Computed> tubeOutput(double kv, calc::Waveform waveform, calc::ChannelWidth width,
                                     double cot)
{
    auto c = std::make_unique<Computed>();
    const double w = calc::channelWidth(width);
    for (int i = 1; i <= calc::kMaxChannel; ++i) {
        // The channel's energy in keV; for example, channel 100 at 0.5 keV gives 50.
        const double e = i * w;
        // From 69.5 keV upward, the larger factor produces a jump in the coefficient.
        c->mu[static_cast<std::size_t>(i)] =
            19.3 * ((e < 69.5 ? 1.6e4 : 9e4) * std::pow(e, -2.6) + 0.1);
    }
    calc::computeTubeOutput({kv, waveform, width, cot, c->mu}, c->out);
    return c;
}

} // namespace

class TestTubeOutput final : public QObject
{
    Q_OBJECT

private slots:
    void waveformSteps_data();
    void waveformSteps();
    void stepConstants();
    void channelRange_data();
    void channelRange();
    void kLinesAddToTheirChannels_data();
    void kLinesAddToTheirChannels();
    void singlePhaseAverageCountsEmptySteps();
    void steepAngleBarelyAbsorbs();
};

void TestTubeOutput::waveformSteps_data()
{
    QTest::addColumn<Waveform>("waveform");
    QTest::addColumn<double>("kv");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("stepsWithLines");
    QTest::addColumn<double>("firstPhi");

    // steps is the number of phase steps, stepsWithLines the number that carry characteristic
    // lines, and firstPhi the angle of the first step.
    QTest::newRow("constant potential") << Waveform::ConstantPotential << 100.0 << 1 << 1 << 90.0;
    QTest::newRow("constant potential 70 kV has no lines")
        << Waveform::ConstantPotential << 70.0 << 1 << 0 << 90.0;
    QTest::newRow("three-phase 72 kV: lines from 77 deg")
        << Waveform::ThreePhase12Peak << 72.0 << 16 << 14 << 75.0;
    QTest::newRow("single-phase full-wave") << Waveform::SinglePhase << 150.0 << 45 << 32 << 2.0;
}

void TestTubeOutput::waveformSteps()
{
    QFETCH(Waveform, waveform);
    QFETCH(double, kv);
    QFETCH(int, steps);
    QFETCH(int, stepsWithLines);
    QFETCH(double, firstPhi);
    const auto list = calc::waveformSteps(waveform, kv);
    QCOMPARE(static_cast<int>(list.size()), steps);
    QCOMPARE(list.front().phi, firstPhi);
    QCOMPARE(list.back().phi, 90.0);
    int withLines = 0;
    for (const auto &st : list) {
        withLines += st.Kf != 0 ? 1 : 0;
        // A step carries lines (Kf nonzero) exactly when its X exceeds 70. At 70 kV the single
        // step has X just below 70, so it carries none.
        QCOMPARE(st.Kf != 0, st.X > 70);
    }
    QCOMPARE(withLines, stepsWithLines);
}

void TestTubeOutput::stepConstants()
{
    // The last step lies at 90 deg with 3.14159 for pi: s is slightly below 1.
    const calc::WaveformStep top = calc::waveformSteps(Waveform::ConstantPotential, 100).front();
    // s = sin(3.14159 × 90 / 180) falls just short of 1, and X = 100 × s.
    QCOMPARE(top.s, 0.9999999999991198);
    QCOMPARE(top.X, 99.99999999991198);
    QVERIFY(std::abs(top.C - 702526.2) < 1e-3);
    QVERIFY(std::abs(top.Kf - 2.80) < 0.005);
    QCOMPARE(top.g, 1.0);

    const calc::WaveformStep first = calc::waveformSteps(Waveform::SinglePhase, 30).front();
    const double s = std::sin(3.14159 * 2 / 180);
    // The first single-phase step sits at 2 degrees, with g = (s / 0.75)^1.5.
    QCOMPARE(first.g, std::pow(s / 0.75, 1.5));
    // X / 30 is close to sin of 2 degrees, about 0.0349.
    QVERIFY(std::abs(first.X / 30 - 0.0349) < 0.0001);
    QCOMPARE(calc::waveformSteps(Waveform::SinglePhase, 30).back().g, 1.0);
}

void TestTubeOutput::channelRange_data()
{
    QTest::addColumn<double>("kv");
    QTest::addColumn<ChannelWidth>("width");
    QTest::addColumn<int>("lastComputed");

    // The last computed channel is the highest i with i ≤ channelsPerKeV × X. At 100 kV with 0.2
    // keV channels, X is just under 100, so the bound is just under 500 and the last channel is
    // 499.
    QTest::newRow("100 kV, 0.2 keV: 2..499, 500 stays 0") << 100.0 << ChannelWidth::Fine << 499;
    QTest::newRow("80 kV, 0.5 keV") << 80.0 << ChannelWidth::Medium << 159;
    QTest::newRow("150 kV, 1.0 keV") << 150.0 << ChannelWidth::Coarse << 149;
    // 87.5 × 2 × s is about 174.99, so channel 175 stays zero.
    QTest::newRow("87.5 kV, 0.5 keV: real bound 174.99") << 87.5 << ChannelWidth::Medium << 174;
}

void TestTubeOutput::channelRange()
{
    QFETCH(double, kv);
    QFETCH(ChannelWidth, width);
    QFETCH(int, lastComputed);
    const auto s = tubeOutput(kv, Waveform::ConstantPotential, width, calc::targetCotangent(12));
    // Channel 1 is never computed, and every channel from 2 up to the bound must be positive.
    QCOMPARE(s->out.energy[1], 0.0);
    for (int i = 2; i <= lastComputed; ++i) {
        QVERIFY2(s->out.energy[static_cast<std::size_t>(i)] > 0, qPrintable(QString::number(i)));
    }
    QCOMPARE(s->out.energy[static_cast<std::size_t>(lastComputed + 1)], 0.0);
}

void TestTubeOutput::kLinesAddToTheirChannels_data()
{
    QTest::addColumn<ChannelWidth>("width");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("fraction");

    // fraction is the line's share of the total bremsstrahlung, as a percentage of Kf.
    QTest::newRow("0.2 keV Ka1") << ChannelWidth::Fine << 297 << 0.506;
    QTest::newRow("0.2 keV Kb3") << ChannelWidth::Fine << 334 << 0.055;
    QTest::newRow("0.5 keV Kb1+Kb3") << ChannelWidth::Medium << 134 << 0.16;
    QTest::newRow("1.0 keV Ka2 0.29") << ChannelWidth::Coarse << 58 << 0.29;
    QTest::newRow("1.0 keV Kb2") << ChannelWidth::Coarse << 69 << 0.042;
}

void TestTubeOutput::kLinesAddToTheirChannels()
{
    QFETCH(ChannelWidth, width);
    QFETCH(int, channel);
    QFETCH(double, fraction);
    const double cot = calc::targetCotangent(12);
    const auto s = tubeOutput(100, Waveform::ConstantPotential, width, cot);
    const calc::WaveformStep step = calc::waveformSteps(Waveform::ConstantPotential, 100).front();
    const double w = calc::channelWidth(width);
    double total = 0;
    // The sum runs over the same channel range the fast computation fills.
    for (int i = 2; i <= calc::channelsPerKeV(width) * step.X; ++i) {
        total += calc::bremsstrahlungChannel(i, w, s->mu[static_cast<std::size_t>(i)], cot, step);
    }
    const double brems = calc::bremsstrahlungChannel(
        channel, w, s->mu[static_cast<std::size_t>(channel)], cot, step);
    // Removing the channel's own bremsstrahlung leaves only the line contribution.
    const double line = s->out.energy[static_cast<std::size_t>(channel)] - brems;
    // For example, Ka1 at 0.2 keV must add 0.506 × 0.01 × Kf (Kf about 2.80) of the total.
    QVERIFY(testsupport::closeRelative(line, fraction * 0.01 * step.Kf * total, 1e-9));

    // Without lines (70 kV) the channel holds the bremsstrahlung alone.
    const auto low = tubeOutput(70, Waveform::ConstantPotential, width, cot);
    const calc::WaveformStep lowStep = calc::waveformSteps(Waveform::ConstantPotential, 70).front();
    // The check applies only where the channel still falls inside the 70 kV range.
    if (channel <= calc::channelsPerKeV(width) * lowStep.X) {
        QCOMPARE(low->out.energy[static_cast<std::size_t>(channel)],
                 calc::bremsstrahlungChannel(channel, w, low->mu[static_cast<std::size_t>(channel)],
                                             cot, lowStep));
    }
}

void TestTubeOutput::singlePhaseAverageCountsEmptySteps()
{
    // At 30 kV with 1.0 keV channels the step at 2 deg (X about 1.05 kV) computes no channel but
    // still counts in the average over 45 steps.
    const double cot = calc::targetCotangent(12);
    const auto s = tubeOutput(30, Waveform::SinglePhase, ChannelWidth::Coarse, cot);
    const auto steps = calc::waveformSteps(Waveform::SinglePhase, 30);
    QVERIFY(steps.front().X < 2);
    double sum = 0;
    for (const auto &st : steps) {
        // Steps with X below 10 kV do not reach 1.0 keV channel 10, yet the sum is divided by all
        // 45 steps.
        if (10 <= st.X) {
            sum += st.g * calc::bremsstrahlungChannel(10, 1.0, s->mu[10], cot, st);
        }
    }
    QVERIFY(testsupport::closeRelative(s->out.energy[10], sum / 45, 1e-12));
}

void TestTubeOutput::steepAngleBarelyAbsorbs()
{
    const double cot = calc::targetCotangent(90);
    // At 90 degrees the cotangent is small and positive, not zero.
    QVERIFY(cot > 1e-6 && cot < 2e-6);
    QVERIFY(calc::targetCotangent(0) > 1e300 || std::isinf(calc::targetCotangent(0)));
    // At 0 the cotangent is huge or infinite and at -5 it is negative, so calcSpectrum has to
    // refuse by angle rather than rely on the cotangent.
    QVERIFY(calc::targetCotangent(-5) < 0);
}

QTEST_APPLESS_MAIN(TestTubeOutput)
#include "test_tubeoutput.moc"
