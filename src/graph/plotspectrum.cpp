/*
 * Maps the window's colour options and channel widths to drawing parameters, and draws the
 * computed spectrum as a staircase. plotSpectrum records the curve colour in the cursor only once
 * it knows it will draw. It then starts at the frame's bottom-left corner and draws with lineTo,
 * so each step continues from the previous point.
 */
#include "plotspectrum.h"

#include <cmath>

#include "graphframe.h"
#include "palette.h"

namespace graph {

int curveColorFromOptions(bool option1, bool option2, bool option3, bool option4, bool option5)
{
    if (option1) {
        return kLightRed;
    }
    if (option2) {
        return kLightBlue;
    }
    if (option3) {
        return kLightGreen;
    }
    if (option4) {
        return kLightMagenta;
    }
    if (option5) {
        return kLightCyan;
    }
    return kBlack;
}

double barWidth(calc::ChannelWidth width)
{
    return calc::widthFacts(width).barWidth;
}

int lastDrawnChannel(calc::ChannelWidth width)
{
    return calc::widthFacts(width).lastDrawnChannel;
}

bool plotSpectrum(Surface &surface, const calc::CalcState &state, CursorState &cursor,
                  int curveColor, const std::string &widthLabel)
{
    const double full = state.SpectrumMax;
    // Zero or a non-finite full scale returns before the cursor or the surface is touched.
    if (full == 0 || !std::isfinite(full)) {
        return false;
    }
    cursor.CurveColor = curveColor;
    const double w = barWidth(state.ChannelWidthMode);
    const int last = lastDrawnChannel(state.ChannelWidthMode);

    surface.setLineWidth(2);
    // This sets the current point, so the first lineTo starts at the frame corner.
    surface.setPoint(kFrameLeft, kFrameBottom, kBlack);
    for (int i = 2; i <= last; ++i) {
        const double value = state.Spectrum[static_cast<std::size_t>(i)];
        const double y = valueY(value, full);
        surface.lineTo(channelX(w, i - 0.5), y, curveColor);
        surface.lineTo(channelX(w, i + 0.5), y, curveColor);
    }
    surface.setLineWidth(2);
    surface.box(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kBlack);
    surface.setCurrentPosition(4400, 330);
    surface.print(widthLabel);
    return true;
}

} // namespace graph
