#pragma once

#include <vector>

#include "attenuationtable.h"
#include "beamquality.h"
#include "channelwidth.h"
#include "measuredspectrum.h"

namespace calc {

/// A spectrum on a channel width's grid: channel i = 1 .. C (the width's channel count) holds
/// the photons between (i - 1/2) w and (i + 1/2) w keV, the energy i * w standing for it as in
/// a computed spectrum. Index 0 is unused (0).
struct GridSpectrum
{
    ChannelWidth width = ChannelWidth::Medium;
    std::vector<double> counts; ///< C + 1 values
    double below = 0;           ///< counts below the first channel
    double above = 0;           ///< counts above the last channel (150 keV and a half channel)
    /// The channels whose whole interval the source spectrum covers, `firstCovered` ..
    /// `lastCovered` (both 0 when none does): where a comparison with another spectrum is fair.
    int firstCovered = 0;
    int lastCovered = 0;
};

/// Rebins `spectrum` onto the grid of `width`, conserving counts: each source bin shares its
/// counts among the grid's channels in proportion to the overlap of their energy intervals (a
/// uniform spread within the bin); the last share of each bin takes what the others left, so
/// that the shares add up to the bin's count to rounding. Counts outside the grid go to `below`
/// and `above`.
GridSpectrum rebin(const MeasuredSpectrum &spectrum, ChannelWidth width);

/// The quantity a graph shows of a photon-fluence spectrum on the grid, per channel (index 0
/// unused): photon fluence as it is, exposure E_i * muEnAir_i * Phi_i, energy fluence
/// E_i * Phi_i; `muEnAir` from the width's attenuation table (channels 1 .. C).
std::vector<double> quantityOf(const GridSpectrum &fluence, Quantity quantity,
                               const AttenuationColumns &table);

/// `values` divided by their largest value (index 0 left 0), as a computed spectrum is shown
/// relative to its maximum; all zero stays zero.
std::vector<double> relativeToMaximum(std::vector<double> values);

/// Beam quality of a grid spectrum taken as photon fluence, on the coefficients of `table`, which
/// must be the width's attenuation table (read with its layout). The same figures and refusals as
/// `beamQuality`; a table of another layout is refused (`BadInput`).
BeamQuality gridBeamQuality(const GridSpectrum &fluence, const AttenuationColumns &table);

} // namespace calc
