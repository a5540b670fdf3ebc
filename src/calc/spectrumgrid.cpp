/*
 * Moves a measured spectrum onto a channel width's fixed grid and derives from it the values a
 * graph shows. `rebin` first works out which grid channels the source covers whole. It then splits
 * each source bin's counts among `below`, the channels and `above` by the keV they share.
 * `quantityOf` and `relativeToMaximum` work on the resulting counts vector and skip index 0.
 * `gridBeamQuality` checks that the attenuation table was read with this width's layout before
 * passing the counts to `beamQuality`.
 */
#include "spectrumgrid.h"

#include <algorithm>
#include <cmath>

#include "calcerror.h"

namespace calc {

namespace {

// One destination of a source bin's counts: a slot in the grid and the keV it shares with the bin.
// Pointers into `grid.counts` stay usable because that vector is sized once before any share is
// taken.
struct Share
{
    double *slot;
    double overlap; ///< keV of the source bin inside the slot
};

/// The energy interval [low, high) of a slot: -inf .. below, the channels, above .. +inf.
double channelEdge(int i, double w)
{
    // With w = 1, channel 1 spans [0.5, 1.5) around its energy of 1 keV, and channel 2 spans [1.5,
    // 2.5).
    return (i - 0.5) * w;
}

} // namespace

GridSpectrum rebin(const MeasuredSpectrum &spectrum, ChannelWidth width)
{
    const int channels = channelCount(width);
    const double w = channelWidth(width);
    const double low = channelEdge(1, w);
    const double high = channelEdge(channels + 1, w);
    GridSpectrum grid;
    grid.width = width;
    grid.counts.assign(static_cast<std::size_t>(channels) + 1, 0.0);
    if (!spectrum.counts.empty()) {
        // This is the lowest channel whose lower edge is at or above the source's first edge. With
        // w = 1 and a source starting at 2.2 keV, ceil(2.7) = 3, and channel 3 starts at 2.5.
        const double first = std::ceil(spectrum.edgesKeV.front() / w + 0.5);
        // This is the highest channel whose upper edge is at or below the source's last edge. With
        // w = 1 and a top of 10.2, floor(9.7) = 9, whose upper edge is 9.5.
        const double last = std::floor(spectrum.edgesKeV.back() / w - 0.5);
        // When no channel fits wholly inside the source, or the covered run lies off the grid,
        // both bounds stay 0.
        if (first <= last && last >= 1 && first <= channels) {
            grid.firstCovered = static_cast<int>(std::max(first, 1.0));
            grid.lastCovered = static_cast<int>(std::min(last, double(channels)));
        }
    }
    std::vector<Share> shares;
    for (std::size_t k = 0; k < spectrum.counts.size(); ++k) {
        const double a = spectrum.edgesKeV[k];
        const double b = spectrum.edgesKeV[k + 1];
        const double c = spectrum.counts[k];
        // A bin with zero counts adds nothing, so its shares are never built.
        if (c == 0) {
            continue;
        }
        shares.clear();
        if (a < low) {
            shares.push_back({&grid.below, std::min(b, low) - a});
        }
        // The channels whose interval meets [a, b), clamped to the grid before any conversion.
        const double first = std::clamp(std::floor(a / w + 0.5), 1.0, double(channels));
        const double last = std::clamp(std::floor(b / w + 0.5), 1.0, double(channels));
        for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
            const double overlap =
                std::min(b, channelEdge(i + 1, w)) - std::max(a, channelEdge(i, w));
            // The clamped ends can name a channel the bin does not touch, such as channel 1 for a
            // bin wholly below the grid, so only positive overlaps get a share.
            if (overlap > 0) {
                shares.push_back({&grid.counts[static_cast<std::size_t>(i)], overlap});
            }
        }
        if (b > high) {
            shares.push_back({&grid.above, b - std::max(a, high)});
        }
        const double length = b - a;
        double left = c;
        for (std::size_t s = 0; s < shares.size(); ++s) {
            const double part =
                s + 1 == shares.size() ? left : std::min(left, c * (shares[s].overlap / length));
            *shares[s].slot += part;
            left -= part;
        }
    }
    return grid;
}

std::vector<double> quantityOf(const GridSpectrum &fluence, Quantity quantity,
                               const AttenuationColumns &table)
{
    // Photon fluence is the copy as it is, and index 0 stays untouched for every quantity.
    std::vector<double> values = fluence.counts;
    const double w = channelWidth(fluence.width);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double E = static_cast<double>(i) * w;
        if (quantity == Quantity::Exposure) {
            // The air coefficients are indexed by channel just like the counts, at E = i * w.
            values[i] = E * (table.air[i] * values[i]);
        } else if (quantity == Quantity::EnergyFluence) {
            values[i] = E * values[i];
        }
    }
    return values;
}

std::vector<double> relativeToMaximum(std::vector<double> values)
{
    double maximum = 0;
    // Starting at 0 from index 1 keeps index 0 and negative values from becoming the maximum.
    for (std::size_t i = 1; i < values.size(); ++i) {
        maximum = std::max(maximum, values[i]);
    }
    // A maximum of 0 or less leaves the values unchanged instead of dividing by it.
    if (maximum > 0) {
        for (std::size_t i = 1; i < values.size(); ++i) {
            values[i] /= maximum;
        }
    }
    return values;
}

BeamQuality gridBeamQuality(const GridSpectrum &fluence, const AttenuationColumns &table)
{
    // `beamQuality` reads the coefficients by channel index, so a table laid out for another width
    // would pair the wrong energies.
    if (!readWithLayout(table, tableLayout(fluence.width))) {
        throw CalcError(ErrorKind::BadInput, "", 0,
                        "the attenuation table was read for another channel width");
    }
    return beamQuality(fluence.counts, table.aluminium, table.copper, table.air,
                       channelCount(fluence.width), channelWidth(fluence.width));
}

} // namespace calc
