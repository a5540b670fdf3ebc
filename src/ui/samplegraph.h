#pragma once

#include <QImage>

namespace ui {

/// The start window's sample graph, 909 x 469 pixels like the main window's graph: the empty
/// fluence frame with three red photon fluence spectra (60, 80 and 100 kV, constant potential,
/// 12 degrees, 2.5 mm Al, 0.5 keV channels) scaled to the 100 kV one, labelled "0.5 keV/ch.".
///
/// Computed with the program's own calculation on a private state (the shared calculation state
/// is not touched, no result file is written) from the tables in the working folder. When the
/// tables cannot be read the picture is the empty frame alone.
QImage renderSampleGraph();

} // namespace ui
