#pragma once

#include "calcstate.h"

namespace calc {

/// Highest channel of the filtration and quantity loops, N = ChannelsPerKeV * TubeVoltage, as a
/// real bound: the loops run i = 2 .. the largest whole number not above it.
double highestChannelBound(const CalcState &state, ChannelWidth width);

/// Filtration and photon fluence: for i = 2..N, Spectrum(i) = F * c * a * Spectrum(i) / E_i with
/// F the material filters (only when `ExtraFilterCount` > 0: filters 2, 3, 1 in that order),
/// a = exp(-MuAluminium(i) * (InherentFilterAl + AddedFilterAl)) and
/// c = exp(-MuCopper(i) * AddedFilterCu). There is no attenuation by air.
void applyFiltration(CalcState &state, ChannelWidth width);

/// The filtration of `applyFiltration` over plain arrays: for i = 2..bound,
/// spectrum(i) = F * c * a * spectrum(i) / (i * w), F over `filterCount` material filters
/// (filters 2, 3, 1 in that order, rows of `filterMu` and `filterCm`), a = exp(-muAl(i) * alCm),
/// c = exp(-muCu(i) * cuCm).
struct FiltrationTerms
{
    const ChannelArray &muAluminium;
    const ChannelArray &muCopper;
    double aluminiumCm;
    double copperCm;
    int filterCount;
    const std::array<ChannelArray, kMaxFilters + 1> &filterMu;
    const std::array<double, kMaxFilters + 1> &filterCm;
};

void filterChannels(ChannelArray &spectrum, double bound, double w, const FiltrationTerms &terms);

/// Strict maximum of values(2..bound) (equal values do not replace), from 0.
double channelMaximum(const ChannelArray &values, double bound);

/// Strict maximum of Spectrum(2..N) (equal values do not replace), from 0.
double spectrumMaximum(const CalcState &state, ChannelWidth width);

/// Quantity conversion and reference scale: exposure E_i * (MuEnAir(i) * Phi_i) or energy
/// fluence E_i * Phi_i with `SpectrumMax` found again; then `ReferenceMode` 1 fixes
/// `ReferenceMax` (mode 2), mode 2 sets `SpectrumMax` = `ReferenceMax`.
void convertQuantity(CalcState &state, ChannelWidth width);

} // namespace calc
