#pragma once

#include <string>

#include "beamquality.h"
#include "calcstate.h"
#include "options.h"

namespace cli {

/// The computed spectrum as text in the chosen format: channels 1..C of the width with the
/// energy in keV and Spectrum(i) / SpectrumMax of the selected quantity (17 significant digits),
/// and the beam quality of its photon fluence (json, table; alone for the quality format).
std::string formatSpectrum(const Options &options, const calc::CalcState &state,
                           const calc::BeamQuality &quality);

} // namespace cli
