#pragma once

#include "surface.h"

namespace graph {

/// The spectrum graph's user scale: 6000 units across, 2500 down, y growing downwards.
inline constexpr double kGraphUserWidth = 6000;
inline constexpr double kGraphUserHeight = 2500;

/// The plot frame (1000, 100) - (5500, 2100). Energy E keV lies at x = 1000 + 30 * E; a value v of
/// full scale vmax at y = 2100 - 2000 * v / vmax.
inline constexpr double kFrameLeft = 1000;
inline constexpr double kFrameTop = 100;
inline constexpr double kFrameRight = 5500;
inline constexpr double kFrameBottom = 2100;
inline constexpr double kUnitsPerKeV = 30;

/// Clears the surface and draws the empty graph: grey grid (every 10 keV across, every tenth of
/// full scale down) at line width 1, the energy-axis numbers and caption, the vertical-axis caption
/// for `quantityMode` (1 photon fluence, 2 exposure, 3 energy fluence; any other value prints only
/// "Relative"), then the black frame box at line width 2. The surface is left at line width 2.
/// Releasing the material filters and enabling their command are the caller's task.
void drawGraphFrame(Surface &surface, int quantityMode);

/// Repaints the lower vertical-axis caption lines after a change of quantity: fills
/// (0, 690) - (980, 1100) with white, prints the first title line at (230, 700) and, for modes 1
/// and 3, the second at (260, 900): "Photon"/"Fluence", "Exposure", "Energy"/"Fluence". Any other
/// mode leaves the box empty. "Relative" above the box is not touched.
void repaintQuantityTitle(Surface &surface, int quantityMode);

} // namespace graph
