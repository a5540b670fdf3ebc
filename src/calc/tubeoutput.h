#pragma once

#include <vector>

#include "calcstate.h"
#include "channelwidth.h"

namespace calc {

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

/// The steps of a waveform for a tube voltage (constant potential: phi 90; three-phase 12-peak:
/// 75..90 by 1; single-phase: 2..90 by 2; any other value as constant potential), with every
/// per-step quantity computed as Tucker's model writes it.
std::vector<WaveformStep> waveformSteps(Waveform waveform, double tubeVoltage);

/// Cotangent of the target angle: 1 / tan(3.14159 * angle / 180).
double targetCotangent(double targetAngleDegrees);

/// Bremsstrahlung of one waveform step for channel i (energy E = i * w): the plain sum over the
/// electron energy T = E, E + w, E + 2w, ... (repeated addition) while T <= X of
/// exp(-mu * d) * B * (1 + 511 / T) / S.
double bremsstrahlungChannel(int i, double w, double mu, double cot, const WaveformStep &step);

/// The last i of `for (int i = 2; i <= channelsPerKeV * X; ++i)` for a step of voltage X, kept
/// inside the arrays; 1 when the loop does not run.
int lastChannelOfStep(const WidthFacts &p, double X);

/// The tungsten K lines and the accumulation of one waveform step, shared by every way of forming
/// the bremsstrahlung: with `StepSpectrum` holding the step's channels 2..last, adds the K lines
/// (when X > 70, 0.01 * Kf times the step's total, split by the line fractions) to
/// `StepSpectrum`, then g * StepSpectrum(i) to `Spectrum`(i) for i = 2..last.
void addStepWithKLines(CalcState &state, const WidthFacts &p, const WaveformStep &step, int last);

/// The average over the waveform: `Spectrum`(i) / steps for i = 2..last, `last` being the last
/// channel of the final step.
void averageOverSteps(CalcState &state, int last, int steps);

/// Tube output (Tucker's formula with the tungsten K lines, averaged over the waveform steps)
/// into `Spectrum` channels 2 .. ChannelsPerKeV * X; uses `StepSpectrum` as scratch. Reads
/// `TubeVoltage`, `RectifierMode`, `MuTungsten`. `Spectrum` must be zero over
/// the width's channels on entry. This is the reference implementation: every operation in the
/// order the model states it, one channel after another. It is the yardstick of the fast path
/// (`computeTubeOutput` in tubeoutputfast.h).
void computeTubeOutputReference(CalcState &state, double cot, ChannelWidth width);

} // namespace calc
