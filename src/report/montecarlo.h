#pragma once

#include <string>
#include <vector>

#include "calculation.h"
#include "condition.h"

namespace report {

/// A photon fluence spectrum as a histogram source: channel i (energy i * w) is the bin from
/// (i - 1/2) w to (i + 1/2) w; the bins run from the first to the last channel that is not 0.
struct SourceHistogram
{
    calc::ChannelWidth width = calc::ChannelWidth::Medium;
    int firstChannel = 0;
    int lastChannel = -1;
    /// Photon fluence of channels first..last divided by their sum.
    std::vector<double> probabilities;
};

/// The histogram of a photon fluence with channels of `width`: the values value(i) / maximum, as
/// the csv prints them, divided by their sum over the bins.
SourceHistogram sourceHistogram(const calc::QuantityValues &fluence, calc::ChannelWidth width);

/// Edge k of a width in MeV as exact text: the energy (k - 1/2) w, with five decimals
/// ("0.00075" for k = 2 at 0.5 keV).
std::string edgeMeV(int k, calc::ChannelWidth width);

/// The source file for `format` (one of the Monte Carlo formats), starting with `description`
/// as comment lines in that code's comment syntax (for EGSnrc, whose file has no comments, the
/// program and as many of the condition's items as fit on its title line). Every line is
/// printable ASCII within 80 columns: characters outside ASCII and control characters escaped
/// (\uXXXX, \xNN), long description lines wrapped over continued comment lines.
/// - mcnp: "c" comment lines, an `SDEF ... ERG=D1` card to edit, `SI1 H` with the n + 1 edges
///   and `SP1 D` with 0 and the n probabilities, continued on lines of five leading blanks so
///   that no line passes column 80;
/// - egsnrc: title line, `n, Emin, 0` (counts per bin), one line per bin: upper edge, probability;
/// - geant4: "#" comment lines, a GPS macro of a gamma user histogram in energy: the lower edge
///   with weight 0, then each bin's upper edge with its probability;
/// - phits: "$" comment lines, a `[ Source ]` section (a pencil beam along z to edit) with
///   `e-type = 1`, `ne = n`, lower edges and probabilities pairwise and the last upper edge.
std::string formatSource(OutputFormat format, const SourceHistogram &histogram,
                         const std::vector<std::string> &description);

/// The description lines of a condition: program and version, the tube and its filters (by file
/// name: a material title may hold characters the transport codes do not read), the bins.
std::vector<std::string> sourceDescription(const Condition &o, const SourceHistogram &histogram);

} // namespace report
