#pragma once

#include <span>

#include "calcstate.h"

namespace cli {

/// The aluminium thickness x in mm that, added to the filtration of a spectrum, makes its first
/// half-value layer in aluminium (`calc::beamQuality`) equal `targetMm`.
///
/// `fluence` is the filtered photon fluence of the channels 1..C of `width` (index 0
/// unused) and `state` the calculation that gave it (its coefficients). Added aluminium
/// multiplies channel i by exp(-MuAluminium(i) x); it hardens the beam, so HVL1 rises strictly
/// with x toward ln 2 / (the smallest coefficient of a channel with fluence). x is found by
/// bisection to better than 1e-7 mm.
///
/// Refused with `calc::CalcError` (`BadInput`), saying what the beam has: a target below the
/// HVL1 of the spectrum as it is, a target at or above the limit added aluminium approaches (or
/// one that needs so much aluminium that nothing is left of the spectrum).
double targetAluminiumMm(std::span<const double> fluence, const calc::CalcState &state,
                         calc::ChannelWidth width, double targetMm);

} // namespace cli
