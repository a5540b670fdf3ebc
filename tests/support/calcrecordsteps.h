#pragma once

#include <span>
#include <string>

#include "beamquality.h"
#include "calcstate.h"
#include "filtration.h"
#include "resultfile.h"

namespace testsupport {

// Stages 4 and 5 of the window's procedure on a record, its result file and its beam quality,
// for the tests that stage a calculation on one as the yardstick of the calculation. The
// arithmetic is that of the window's old step-by-step calculation, step for step, so the one-call
// calculation can be compared against it bit for bit.

/// Highest channel of the filtration and quantity loops, N = ChannelsPerKeV * TubeVoltage, as a
/// real bound: the loops run i = 2 .. the largest whole number not above it.
inline double highestChannelBound(const calc::CalcState &state, calc::ChannelWidth width)
{
    return calc::channelsPerKeV(width) * state.TubeVoltage;
}

/// Filtration and photon fluence: for i = 2..N, Spectrum(i) = F * c * a * Spectrum(i) / E_i with
/// F the material filters (only when `ExtraFilterCount` > 0: filters 2, 3, 1 in that order),
/// a = exp(-MuAluminium(i) * (InherentFilterAl + AddedFilterAl)) and
/// c = exp(-MuCopper(i) * AddedFilterCu). There is no attenuation by air.
inline void applyFiltration(calc::CalcState &state, calc::ChannelWidth width)
{
    calc::filterChannels(
        state.Spectrum, highestChannelBound(state, width), calc::channelWidth(width),
        {state.MuAluminium, state.MuCopper, state.InherentFilterAl + state.AddedFilterAl,
         state.AddedFilterCu, state.ExtraFilterCount, state.FilterMu, state.FilterThickness});
}

/// Strict maximum of Spectrum(2..N) (equal values do not replace), from 0.
inline double spectrumMaximum(const calc::CalcState &state, calc::ChannelWidth width)
{
    return calc::channelMaximum(state.Spectrum, highestChannelBound(state, width));
}

/// Quantity conversion and reference scale: exposure E_i * (MuEnAir(i) * Phi_i) or energy
/// fluence E_i * Phi_i with `SpectrumMax` found again; then `ReferenceMode` 1 fixes
/// `ReferenceMax` (mode 2), mode 2 sets `SpectrumMax` = `ReferenceMax`.
inline void convertQuantity(calc::CalcState &state, calc::ChannelWidth width)
{
    const double w = calc::channelWidth(width);
    const double bound = highestChannelBound(state, width);
    if (state.QuantityMode == calc::Quantity::Exposure) {
        for (int i = 2; i <= bound; ++i) {
            const auto k = static_cast<std::size_t>(i);
            state.Spectrum[k] = i * w * (state.MuEnAir[k] * state.Spectrum[k]);
        }
        state.SpectrumMax = spectrumMaximum(state, width);
    } else if (state.QuantityMode == calc::Quantity::EnergyFluence) {
        for (int i = 2; i <= bound; ++i) {
            const auto k = static_cast<std::size_t>(i);
            state.Spectrum[k] = i * w * state.Spectrum[k];
        }
        state.SpectrumMax = spectrumMaximum(state, width);
    }
    if (state.ReferenceMode == calc::Reference::Next) {
        state.ReferenceMax = state.SpectrumMax;
        state.ReferenceMode = calc::Reference::Fixed;
    } else if (state.ReferenceMode == calc::Reference::Fixed) {
        state.SpectrumMax = state.ReferenceMax;
    }
}

/// The result file text of the record's `Spectrum` and `SpectrumMax` (see `calc::resultFileText`).
inline std::string resultFileText(const calc::CalcState &state, calc::ChannelWidth width)
{
    return calc::resultFileText(state.Spectrum, state.SpectrumMax, width);
}

/// The beam quality of `fluence` with the coefficients the calculation left in `state` for
/// `width` (its channels 1 .. `channelCount`, energies i * `channelWidth`).
inline calc::BeamQuality beamQuality(std::span<const double> fluence, const calc::CalcState &state,
                                     calc::ChannelWidth width)
{
    return calc::beamQuality(fluence, state.MuAluminium, state.MuCopper, state.MuEnAir,
                             calc::channelCount(width), calc::channelWidth(width));
}

} // namespace testsupport
