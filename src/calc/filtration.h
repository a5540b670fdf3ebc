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

/// Strict maximum of Spectrum(2..N) (equal values do not replace), from 0.
double spectrumMaximum(const CalcState &state, ChannelWidth width);

/// Quantity conversion and reference scale: exposure E_i * (MuEnAir(i) * Phi_i) or energy
/// fluence E_i * Phi_i with `SpectrumMax` found again; then `ReferenceMode` 1 fixes
/// `ReferenceMax` (mode 2), mode 2 sets `SpectrumMax` = `ReferenceMax`.
void convertQuantity(CalcState &state, ChannelWidth width);

} // namespace calc
