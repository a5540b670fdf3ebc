#pragma once

#include "calcstate.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"

namespace testsupport {

/// Which sums `tubeOutputOnRecord` forms.
enum class TubeSums
{
    Reference, ///< `computeTubeOutputReference`
    Fast,      ///< `computeTubeOutput`, as the calculation runs it
};

/// Stage 3 of the window's procedure on a record, for the tests that stage a calculation on one
/// as the yardstick of the calculation: the tube output of `TubeVoltage`, `RectifierMode` and
/// `MuTungsten` at `cot` and `width`, with `Spectrum` and `StepSpectrum` as its output (each
/// taken in as it is and written back).
inline void tubeOutputOnRecord(calc::CalcState &s, double cot, calc::ChannelWidth width,
                               TubeSums sums)
{
    calc::TubeOutputChannels out{s.Spectrum, s.StepSpectrum};
    const calc::TubeOutputInput in{s.TubeVoltage, s.RectifierMode, width, cot, s.MuTungsten};
    if (sums == TubeSums::Reference) {
        calc::computeTubeOutputReference(in, out);
    } else {
        calc::computeTubeOutput(in, out);
    }
    s.Spectrum = out.energy;
    s.StepSpectrum = out.stepSpectrum;
}

} // namespace testsupport
