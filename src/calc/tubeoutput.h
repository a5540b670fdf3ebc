#pragma once

#include <vector>

#include "calcstate.h"

namespace calc {

/// A tungsten K line: the channel it falls in and its fraction of the line intensity K.
struct KLine
{
    int channel;
    double fraction;
};

/// Everything in which the three channel widths differ for the tube output.
struct WidthParameters
{
    double width; ///< keV per channel, also the step of the electron energy T
    int channelsPerKeV;
    int channels; ///< 750, 300, 150
    KLine lines[5];
    int lineCount;
};

/// The parameters of a `ChannelWidthMode` (any value other than 1 or 2 means 1.0 keV).
const WidthParameters &widthParameters(int channelWidthMode);

/// One step of the voltage waveform: phase angle, voltage and the quantities that depend on it.
struct WaveformStep
{
    double phi; ///< degrees
    double s;   ///< sin(3.14159 * phi / 180)
    double X;   ///< instantaneous voltage, kV: the largest electron energy of the step
    double g;   ///< step weight (relative tube current)
    double C;   ///< electron range constant C(X)
    double Kf;  ///< characteristic-line factor, 0 unless X > 70
};

/// The steps of a `RectifierMode` for a tube voltage (1: phi 90; 2: 75..90 by 1;
/// 3: 2..90 by 2), with every per-step quantity computed as Tucker's model writes it.
std::vector<WaveformStep> waveformSteps(int rectifierMode, double tubeVoltage);

/// Cotangent of the target angle: 1 / tan(3.14159 * angle / 180).
double targetCotangent(double targetAngleDegrees);

/// Bremsstrahlung of one waveform step for channel i (energy E = i * w): the plain sum over the
/// electron energy T = E, E + w, E + 2w, ... (repeated addition) while T <= X of
/// exp(-mu * d) * B * (1 + 511 / T) / S.
double bremsstrahlungChannel(int i, double w, double mu, double cot, const WaveformStep &step);

/// Tube output (Tucker's formula with the tungsten K lines, averaged over the waveform steps)
/// into `Spectrum` channels 2 .. ChannelsPerKeV * X; uses `StepSpectrum` as scratch. Reads
/// `TubeVoltage`, `RectifierMode`, `MuTungsten`. `Spectrum` must be zero over
/// the width's channels on entry. This is the reference implementation: every operation in the
/// order the model states it, one channel after another. It is the yardstick of the fast path.
void computeTubeOutputReference(CalcState &state, double cot, int channelWidthMode);

/// The tube output the calculation uses: the same contract and the same sums as
/// `computeTubeOutputReference` (every channel's terms in the same order, T by repeated addition
/// of w, the steps accumulated into `Spectrum` in the same order, `StepSpectrum` left the same),
/// computed on SIMD lanes across channels and, for large inputs, on the helper threads of a
/// persistent pool. The exponential comes from a vector library and y^3, y^4 are formed from
/// products, so values may differ from the reference in the last few bits (about 1e-15
/// relative, never more than 1e-12); they do not depend on the number of threads.
/// Thread-safe for distinct states; concurrent calls take turns on the pool, a call that finds it
/// busy runs on its own thread.
void computeTubeOutput(CalcState &state, double cot, int channelWidthMode);

} // namespace calc
