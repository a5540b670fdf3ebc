/*
 * Converts a measured fluence into curve heights and draws them over an existing graph.
 * measuredCurve converts the fluence to the shown quantity, then scales it either to its own
 * maximum or, under a fixed reference, so that its sum over the shared channels matches the
 * computed curve on the reference's full scale. plotMeasured draws those heights as a thin
 * staircase and redraws the frame.
 */
#include "plotmeasured.h"

#include <algorithm>
#include <cmath>

#include "graphframe.h"
#include "palette.h"
#include "plotspectrum.h"

namespace graph {

std::vector<double> measuredCurve(const calc::GridSpectrum &fluence, const calc::CalcState &state,
                                  const calc::AttenuationColumns &table)
{
    std::vector<double> values = calc::quantityOf(fluence, state.QuantityMode, table);
    const double full = state.SpectrumMax;
    // Any of these conditions falls back to self-relative heights: no fixed reference, a full
    // scale that is zero, negative, NaN or infinite, or a grid whose first covered channel is 0.
    if (state.ReferenceMode != calc::Reference::Fixed || !(full > 0) || !std::isfinite(full) ||
        fluence.firstCovered == 0) {
        return calc::relativeToMaximum(std::move(values));
    }
    const int last = std::min(fluence.lastCovered, lastDrawnChannel(fluence.width));
    double measured = 0, computed = 0;
    // Channels below 2 are left out of both sums, as plotSpectrum draws from channel 2.
    for (int i = std::max(fluence.firstCovered, 2); i <= last; ++i) {
        measured += values[static_cast<std::size_t>(i)];
        computed += state.Spectrum[static_cast<std::size_t>(i)];
    }
    if (!(measured > 0) || !(computed > 0)) {
        return calc::relativeToMaximum(std::move(values));
    }
    // Example: a measured sum of 4, a computed sum of 12 and a full scale of 2 give a scale of 12
    // / 4 / 2 = 1.5.
    const double scale = computed / measured / full;
    for (double &v : values) {
        v *= scale;
    }
    return values;
}

void plotMeasured(Surface &surface, std::span<const double> heights, calc::ChannelWidth width,
                  int curveColor)
{
    const double w = barWidth(width);
    // The span's size also caps the last index, so a short heights vector is never read past its
    // end.
    const int last = std::min(lastDrawnChannel(width), static_cast<int>(heights.size()) - 1);
    surface.setLineWidth(1);
    double x = channelX(w, 0.5);
    double y = kFrameBottom;
    for (int i = 1; i <= last; ++i) {
        const double next = valueY(heights[static_cast<std::size_t>(i)], 1.0);
        surface.line(x, y, channelX(w, i - 0.5), next, curveColor);
        surface.line(channelX(w, i - 0.5), next, channelX(w, i + 0.5), next, curveColor);
        x = channelX(w, i + 0.5);
        y = next;
    }
    surface.setLineWidth(2);
    surface.box(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kBlack);
}

} // namespace graph
