#pragma once

// What the three spectrum-file fuzz targets check: a file is either refused with a
// `SpectrumFormat` error naming it, or accepted with every promise of `MeasuredSpectrum` kept;
// an accepted spectrum is then rebinned onto each channel width, and the counts on and beside
// the grid must add up to the file's total, none negative or not finite.
#include <cmath>
#include <cstdint>
#include <string>

#include "calcerror.h"
#include "fuzzcheck.h"
#include "measuredspectrum.h"
#include "spectrumgrid.h"

namespace fuzz {

/// The reading options chosen by the input's first byte (taken off the text): none, a given
/// calibration, or a fixed unit.
inline calc::SpectrumReadOptions spectrumOptions(std::string_view &text)
{
    calc::SpectrumReadOptions options;
    if (text.empty()) {
        return options;
    }
    const auto choice = static_cast<unsigned char>(text.front()) % 4;
    text.remove_prefix(1);
    if (choice == 1) {
        options.calibration = calc::LinearCalibration{-0.3, 0.1};
    } else if (choice == 2) {
        options.unit = calc::EnergyUnit::EV;
    } else if (choice == 3) {
        options.unit = calc::EnergyUnit::KeV;
    }
    return options;
}

inline void checkSpectrum(const calc::MeasuredSpectrum &s)
{
    require(!s.counts.empty(), "no bins");
    require(s.edgesKeV.size() == s.counts.size() + 1, "edges and counts do not match");
    double total = 0;
    for (std::size_t k = 0; k < s.counts.size(); ++k) {
        require(std::isfinite(s.edgesKeV[k + 1]) && s.edgesKeV[k + 1] > s.edgesKeV[k],
                "the edges do not rise");
        require(std::isfinite(s.counts[k]) && s.counts[k] >= 0, "a count is negative");
        total += s.counts[k];
    }
    require(std::isfinite(total) && total > 0, "the total is not positive");
    for (const calc::ChannelWidth width :
         {calc::ChannelWidth::Fine, calc::ChannelWidth::Medium, calc::ChannelWidth::Coarse}) {
        const calc::GridSpectrum grid = calc::rebin(s, width);
        require(grid.counts.size() == std::size_t(calc::channelCount(width)) + 1,
                "the grid has the wrong size");
        double kept = grid.below + grid.above;
        for (double c : grid.counts) {
            require(std::isfinite(c) && c >= 0, "a channel is negative or not finite");
            kept += c;
        }
        require(std::fabs(kept - total) <= 1e-9 * total, "the rebinning lost counts");
    }
}

/// Runs `parse` on the input and checks the outcome.
template <typename Parse> int checkReader(const std::uint8_t *data, std::size_t size, Parse parse)
{
    std::string_view input = text(data, size);
    const calc::SpectrumReadOptions options = spectrumOptions(input);
    calc::MeasuredSpectrum spectrum;
    try {
        spectrum = parse("fuzz.spectrum", input, options);
    } catch (const calc::CalcError &e) {
        require(e.kind() == calc::ErrorKind::SpectrumFormat, "wrong error kind");
        require(e.file() == "fuzz.spectrum", "the error does not name the file");
        return 0;
    }
    checkSpectrum(spectrum);
    return 0;
}

} // namespace fuzz
