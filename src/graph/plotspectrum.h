#pragma once

#include <string>

#include "calcstate.h"
#include "cursorreadout.h"
#include "surface.h"

namespace graph {

/// The curve colour of the main window's colour options, read in the order red (12), blue (9),
/// green (10), magenta (13), cyan (11): the first one selected decides; none selected is black (0).
int curveColorFromOptions(bool option1, bool option2, bool option3, bool option4, bool option5);

/// Bar width W in x units of a channel width: 6 (0.2 keV), 15 (0.5 keV), 30 (1.0 keV, also for
/// any value other than Fine or Medium).
double barWidth(calc::ChannelWidth width);

/// Highest channel drawn for a channel width: 749, 299 or 149 (the last channel of the 150 keV
/// range is not drawn).
int lastDrawnChannel(calc::ChannelWidth width);

/// Draws `state.Spectrum` as a staircase curve over what the surface shows, without clearing:
/// sets `cursor.CurveColor` to `curveColor`; line width 2; point (1000, 2100) in black; for
/// i = 2 .. lastDrawnChannel, y = 2100 - 2000 * Spectrum(i) / SpectrumMax and two lines from the
/// current point, to (1000 + W * (i - 0.5), y) and to (1000 + W * (i + 0.5), y), in `curveColor`;
/// then the black frame box at width 2 and `widthLabel` printed at (4400, 330).
/// y is not limited to the frame: a curve above its full scale rises over y 100.
/// A `SpectrumMax` of zero or not finite has no full scale: nothing is drawn, `cursor` is not
/// changed and the result is false. Otherwise true. `Spectrum` and `SpectrumMax` are not changed.
bool plotSpectrum(Surface &surface, const calc::CalcState &state, CursorState &cursor,
                  int curveColor, const std::string &widthLabel);

} // namespace graph
