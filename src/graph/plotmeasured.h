#pragma once

#include <span>
#include <vector>

#include "attenuationtable.h"
#include "calcstate.h"
#include "spectrumgrid.h"
#include "surface.h"

namespace graph {

/// The heights a measured spectrum is drawn at, per channel of its grid (index 0 unused), as
/// fractions of the graph's full scale, in the quantity `state.QuantityMode` shows (exposure
/// from `table`'s air coefficients). Like a computed curve it is shown relative to its own
/// maximum; with a fixed reference (`ReferenceMode` Fixed and a computed curve in `state`) it is
/// scaled to the area of the newest computed curve over the channels both cover, and drawn on
/// the reference's full scale (`SpectrumMax`) as that curve is.
std::vector<double> measuredCurve(const calc::GridSpectrum &fluence, const calc::CalcState &state,
                                  const calc::AttenuationColumns &table);

/// Draws `heights` (from `measuredCurve`, channels 1 .. the width's last drawn channel) as a
/// staircase in `curveColor` with a line one pixel wide, thinner than a computed curve's two, so
/// that it reads as measured; then the black frame box again at width 2. Draws over what the
/// surface shows, without clearing.
void plotMeasured(Surface &surface, std::span<const double> heights, calc::ChannelWidth width,
                  int curveColor);

} // namespace graph
