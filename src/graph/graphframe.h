#pragma once

#include "channelwidth.h"
#include "surface.h"

namespace graph {

/// The spectrum graph's user scale: 6000 units across, 2500 down, y growing downwards.
inline constexpr double kGraphUserWidth = 6000;
inline constexpr double kGraphUserHeight = 2500;

/// The plot frame (1000, 100) - (5500, 2100): 0 .. 150 keV across at 30 units per keV, 0 .. full
/// scale up.
inline constexpr double kFrameLeft = 1000;
inline constexpr double kFrameTop = 100;
inline constexpr double kFrameRight = 5500;
inline constexpr double kFrameBottom = 2100;
inline constexpr double kUnitsPerKeV = 30;

/// x of energy E keV: 1000 + 30 * E.
constexpr double energyX(double keV)
{
    return kFrameLeft + kUnitsPerKeV * keV;
}

/// x of the point `channel` channels of `unitsPerChannel` x units each right of the frame's left
/// edge (a channel's centre at a whole number, its edges at +-0.5): 1000 + unitsPerChannel *
/// channel, the product formed first. The plot passes its bar width, the cursor 15 * factor.
constexpr double channelX(double unitsPerChannel, double channel)
{
    return kFrameLeft + unitsPerChannel * channel;
}

/// y of `value` on a full scale of `fullScale`: 2100 - 2000 * value / fullScale, evaluated left
/// to right (2000 * value first). A value above full scale lies above the frame's top (y < 100);
/// `fullScale` should be neither zero nor infinite.
constexpr double valueY(double value, double fullScale)
{
    return kFrameBottom - (kFrameBottom - kFrameTop) * value / fullScale;
}

/// Clears the surface and draws the empty graph: grey grid (every 10 keV across, every tenth of
/// full scale down) at line width 1, the energy-axis numbers and caption, the vertical-axis caption
/// for `quantity` (photon fluence, exposure, energy fluence; any other value prints only
/// "Relative"), then the black frame box at line width 2. The surface is left at line width 2.
/// Releasing the material filters and enabling their command are the caller's task.
void drawGraphFrame(Surface &surface, calc::Quantity quantity);

/// Repaints the lower vertical-axis caption lines after a change of quantity: fills
/// (0, 690) - (980, 1100) with white, prints the first title line at (230, 700) and, for photon
/// and energy fluence, the second at (260, 900): "Photon"/"Fluence", "Exposure",
/// "Energy"/"Fluence". Any other value leaves the box empty. "Relative" above the box is not
/// touched.
void repaintQuantityTitle(Surface &surface, calc::Quantity quantity);

} // namespace graph
