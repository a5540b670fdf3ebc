#pragma once

#include <string>

#include "calcstate.h"

namespace graph {

/// The cursor of a graph, kept by the window that shows it: the colour of the last curve drawn
/// (the colour of the cross-hair), whether the cursor is on (1) or off (0), and the channel it
/// is on (1 .. the width's last channel) while it is on.
struct CursorState
{
    int CurveColor = 0; ///< palette index
    int CursorActive = 0;
    int CursorChannel = 0;
};

/// Channel width divided by 0.5 keV: 0.4 for Fine, 1 for Medium, 2 for Coarse or any other value.
double channelWidthFactor(calc::ChannelWidth width);

/// Last channel of a width factor: 150 / (0.5 * factor), i.e. 750, 300 or 150 (rounded to the
/// nearest integer). 0 for a factor that is not positive and finite.
int cursorLastChannel(double factor);

/// What the cross-hair and the two readout texts should show after an event.
struct CursorView
{
    enum class Kind
    {
        Unchanged, ///< leave cross-hair and texts exactly as they are
        Hidden,    ///< hide the cross-hair, empty both texts
        Shown      ///< show the cross-hair at (lineX, lineY) and the two texts
    };

    Kind kind = Kind::Unchanged;
    double lineX = 0;       ///< x of the vertical line (user units)
    double lineY = 0;       ///< y of the horizontal line (user units; may lie above the frame)
    std::string energyText; ///< channel energy in "##0.0"
    std::string valueText;  ///< relative value in "##0.00" (mouse) or "##0.000" (keys)
};

/// Mouse move over the graph at (x, y) user units, over the spectrum of `state`; the cursor
/// fields named below are those of `cursor`. With no spectrum (`SpectrumMax` 0 or not
/// finite) nothing changes: Unchanged, `factor` untouched. Otherwise `factor` becomes the width
/// factor of `ChannelWidthMode`; a pointer not strictly inside the frame (x <= 1000, x >= 5500,
/// y <= 100, y >= 2100, or not finite) gives Hidden and `CursorActive` 0. Inside, `CursorChannel`
/// snaps to the first channel c >= 1 whose centre 1000 + 15 * f * c lies at or right of x (not
/// the nearest one), the result is Shown at that channel with the value in "##0.00" and
/// `CursorActive` becomes 1.
CursorView cursorMouseMove(const calc::CalcState &state, CursorState &cursor, double &factor,
                           double x, double y);

enum class CursorKey
{
    Left,
    Right,
    Other
};

/// Arrow key while the cursor is on (`CursorActive` 1): steps `CursorChannel` one channel left or
/// right and gives Shown with the value in "##0.000". A step below channel 1 or past the last
/// channel (cursorLastChannel(factor)) is undone and gives Unchanged. Any other key, the cursor
/// off, or no spectrum (`SpectrumMax` 0 or not finite) gives Unchanged and changes nothing.
CursorView cursorKey(const calc::CalcState &state, CursorState &cursor, double factor,
                     CursorKey key);

} // namespace graph
