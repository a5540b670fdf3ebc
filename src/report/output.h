#pragma once

#include <string>
#include <string_view>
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

/// The rows of the csv format without its header, "energy,value" for channels 1..C of `width`,
/// each after `prefix` (the condition columns of the many-spectra csv).
std::string csvRows(const calc::QuantityValues &values, calc::ChannelWidth width,
                    std::string_view prefix);

/// The object of the json format, pretty-printed as an element at nesting depth `depth` (0 for
/// the single run, 1 in the many-spectra array): indented by 2 per level, the first line too,
/// without a line end after its closing brace.
std::string jsonText(const Condition &condition, calc::Quantity quantity,
                     const calc::QuantityValues &values, const calc::BeamQuality &quality,
                     unsigned depth);

/// The keys of the beam-quality figures, in their order (json "quality", the quality format).
std::vector<std::string> qualityKeys();

/// The figures of `quality` as the quality format prints them, in the order of `qualityKeys`:
/// 17 significant digits, "null" where a figure is undefined.
std::vector<std::string> qualityTexts(const calc::BeamQuality &quality);

} // namespace report
