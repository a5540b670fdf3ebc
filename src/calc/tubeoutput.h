#pragma once

#include <vector>

#include "calcstate.h"
#include "channelwidth.h"

namespace calc {

/// What the tube output reads: one peak voltage, waveform, channel width and target angle, and
/// the tungsten coefficients of the width's table. In the window's record these are
/// `TubeVoltage`, `RectifierMode`, `ChannelWidthMode`, the cotangent of `TargetAngle` and
/// `MuTungsten`; the calculation passes the tables' tungsten column itself.
struct TubeOutputInput
{
    double kv;          ///< peak tube voltage, kV
    Waveform waveform;  ///< the voltage waveform (`waveformSteps`)
    ChannelWidth width; ///< the channel width of the sums
    double cot;         ///< cotangent of the target angle (`targetCotangent`)
    /// Tungsten attenuation per cm, index i: channel i. The sums take channels 2 .. last; the
    /// fast path's spare lanes read the channels above it too. Only read, never kept.
    const ChannelArray &muTungsten;
};

/// What the tube output writes (the window's `Spectrum` and `StepSpectrum`).
struct TubeOutputChannels
{
    /// The tube output: channels 2 .. the last channel of the final waveform step, averaged over
    /// the steps; must be 0 over the width's channels on entry, the other channels are left as
    /// they were.
    ChannelArray energy{};
    /// Scratch of the waveform steps: on return it holds the final step's sums with its K lines,
    /// before the step weight; channels above that step's last keep what an earlier step (or the
    /// caller) left there.
    ChannelArray stepSpectrum{};
};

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
/// the bremsstrahlung: with `out.stepSpectrum` holding the step's channels 2..last, adds the K
/// lines (when X > 70, 0.01 * Kf times the step's total, split by the line fractions) to
/// `out.stepSpectrum`, then g * stepSpectrum(i) to `out.energy`(i) for i = 2..last.
void addStepWithKLines(TubeOutputChannels &out, const WidthFacts &p, const WaveformStep &step,
                       int last);

/// The average over the waveform: `out.energy`(i) / steps for i = 2..last, `last` being the last
/// channel of the final step.
void averageOverSteps(TubeOutputChannels &out, int last, int steps);

/// Tube output (Tucker's formula with the tungsten K lines, averaged over the waveform steps) of
/// `in` into `out.energy` channels 2 .. channelsPerKeV * X, with `out.stepSpectrum` as scratch
/// (see `TubeOutputChannels` for what each holds on entry and on return). This is the reference
/// implementation: every operation in the order the model states it, one channel after another.
/// It is the yardstick of the fast path (`computeTubeOutput` in tubeoutputfast.h).
void computeTubeOutputReference(const TubeOutputInput &in, TubeOutputChannels &out);

} // namespace calc
