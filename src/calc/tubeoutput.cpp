/*
 * Computes the tube's output spectrum with the model's fixed formulas, one channel after another.
 * `waveformSteps` turns a waveform and a peak voltage into phase steps, each with its voltage,
 * weight and constants. For every step, `computeTubeOutputReference` fills `out.stepSpectrum` with
 * the `bremsstrahlungChannel` sums up to `lastChannelOfStep`. `addStepWithKLines` then adds the K
 * lines and accumulates the weighted step into `out.energy`. `averageOverSteps` divides by the
 * step count once all steps are done. The order matters: `stepSpectrum` is scratch reused by each
 * step, and `energy` accumulates across all of them.
 */
#include "tubeoutput.h"

#include <cmath>

namespace calc {

namespace {

// Degrees to radians everywhere in the model multiply by 3.14159 (not full-precision pi).
constexpr double kPi = 3.14159;

} // namespace

double targetCotangent(double targetAngleDegrees)
{
    // A 12 degree target gives a cotangent of about 4.70.
    return 1 / std::tan(kPi * targetAngleDegrees / 180);
}

std::vector<WaveformStep> waveformSteps(Waveform waveform, double tubeVoltage)
{
    // Constant potential is one step at phi 90. Three-phase 12-peak gives 16 steps (75..90), and
    // single-phase gives 45 (2, 4, ..., 90).
    int from = 90;
    int step = 1;
    if (waveform == Waveform::ThreePhase12Peak) {
        from = 75; // three-phase 12-peak: the voltage stays between sin 75 deg and the peak
    } else if (waveform == Waveform::SinglePhase) {
        from = 2; // single-phase full-wave: the rising quarter of a half sine
        step = 2;
    }
    std::vector<WaveformStep> steps;
    for (int phi = from; phi <= 90; phi += step) {
        WaveformStep st{};
        st.phi = phi;
        st.s = std::sin(kPi * phi / 180);
        st.X = tubeVoltage * st.s;
        st.g = 1;
        if (waveform == Waveform::SinglePhase) {
            // The tube current grows with the 1.5th power of the voltage up to 75 % of the peak.
            double r = st.s / 0.75;
            if (r > 1) {
                r = 1;
            }
            st.g = std::pow(r, 1.5);
        }
        const double X = st.X;
        // Electron range constant (Tucker et al.): C(100) = 702526.2.
        st.C = 141766 + 12157 * X - 111.046 * std::pow(X, 2) + 0.552536 * std::pow(X, 3) -
               0.000970158 * std::pow(X, 4);
        st.Kf = 0;
        // At X = 70 this formula gives about 0, so the factor rises from zero instead of jumping.
        if (X > 70) {
            st.Kf = (std::sqrt(8.79856 * X - 595.149) - 4.55528) / 4.39928;
        }
        steps.push_back(st);
    }
    return steps;
}

double bremsstrahlungChannel(int i, double w, double mu, double cot, const WaveformStep &step)
{
    const double X = step.X;
    const double E = i * w;
    double sum = 0;
    double T = E;
    // A channel whose energy lies above X gets 0. With w = 1, E = 50 and X = 52, the terms are T =
    // 50, 51 and 52.
    while (T <= X) {
        const double y = E / T;
        const double B =
            (0.03658 + 0.000029 * X) * (1 - 5.049 * y + 10.847 * std::pow(y, 2) -
                                        10.516 * std::pow(y, 3) + 3.842 * std::pow(y, 4));
        const double S = 1036.1 * std::exp(-0.04695 * T) + 202.41;
        // Depth at which the electron has slowed from X to T, turned into the photon's exit path.
        const double d = cot * (std::pow(X, 2) - std::pow(T, 2)) / (19.3 * step.C);
        sum = sum + std::exp(-mu * d) * B * (1 + 511 / T) / S;
        T = T + w;
    }
    return sum;
}

int lastChannelOfStep(const WidthFacts &p, double X)
{
    // With 0.5 channels per keV at 100 kV the bound is 50, and 50.9 would also give 50. NaN and
    // bounds below 2 give 1, which means no channel is summed.
    const double bound = p.channelsPerKeV * X;
    if (!(bound >= 2)) {
        return 1;
    }
    if (bound >= kMaxChannel) {
        return kMaxChannel;
    }
    return static_cast<int>(bound);
}

void addStepWithKLines(TubeOutputChannels &out, const WidthFacts &p, const WaveformStep &step,
                       int last)
{
    // The total is taken before the K lines are added, so the lines do not feed back into their
    // own size.
    if (step.X > 70) {
        double total = 0;
        for (int i = 2; i <= last; ++i) {
            total = total + out.stepSpectrum[static_cast<std::size_t>(i)];
        }
        const double K = 0.01 * step.Kf * total;
        for (int l = 0; l < p.kLineCount; ++l) {
            const auto c = static_cast<std::size_t>(p.kLines[static_cast<std::size_t>(l)].channel);
            out.stepSpectrum[c] =
                out.stepSpectrum[c] + p.kLines[static_cast<std::size_t>(l)].fraction * K;
        }
    }
    // The weight g is applied only to `energy`; `stepSpectrum` keeps the step's unweighted sums.
    for (int i = 2; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out.energy[k] = out.energy[k] + step.g * out.stepSpectrum[k];
    }
}

void averageOverSteps(TubeOutputChannels &out, int last, int steps)
{
    // Every waveform ends at phi 90, its highest voltage, so the final step's last channel reaches
    // every channel that any step filled.
    for (int i = 2; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out.energy[k] = out.energy[k] / steps;
    }
}

void computeTubeOutputReference(const TubeOutputInput &in, TubeOutputChannels &out)
{
    const WidthFacts &p = widthFacts(in.width);
    const std::vector<WaveformStep> steps = waveformSteps(in.waveform, in.kv);
    int last = 1;
    for (const WaveformStep &step : steps) {
        last = lastChannelOfStep(p, step.X);
        // Channels above this step's last are not rewritten, so they keep an earlier step's
        // values; only channels 2..last feed the total and the accumulation.
        for (int i = 2; i <= last; ++i) {
            out.stepSpectrum[static_cast<std::size_t>(i)] = bremsstrahlungChannel(
                i, p.keVPerChannel, in.muTungsten[static_cast<std::size_t>(i)], in.cot, step);
        }
        addStepWithKLines(out, p, step, last);
    }
    averageOverSteps(out, last, static_cast<int>(steps.size()));
}

} // namespace calc
