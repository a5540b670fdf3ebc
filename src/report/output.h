#pragma once

#include <string>
#include <vector>

#include "beamquality.h"
#include "calculation.h"
#include "condition.h"

namespace report {

/// The computed spectrum as text in the chosen format: channels 1..C of the width with the
/// energy in keV and value(i) / maximum of the selected quantity (17 significant digits),
/// and the beam quality of its photon fluence (json, table; alone for the quality format). The
/// Monte Carlo source formats are written by `formatSource`; here they give the csv.
std::string formatSpectrum(const Condition &condition, OutputFormat format, calc::Quantity quantity,
                           const calc::QuantityValues &values, const calc::BeamQuality &quality);

/// The keys of the beam-quality figures, in their order (json "quality", the quality format).
std::vector<std::string> qualityKeys();

/// The figures of `quality` as the quality format prints them, in the order of `qualityKeys`:
/// 17 significant digits, "null" where a figure is undefined.
std::vector<std::string> qualityTexts(const calc::BeamQuality &quality);

} // namespace report
