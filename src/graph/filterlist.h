#pragma once

#include "calcstate.h"
#include "surface.h"

namespace graph {

/// Prints the line of material filter `filter` (1 .. 3) of `state` into the main window's filter
/// list (`Picture1`, user units of 16.500076 x 16.875069 twips): its name (`MaterialName`, the
/// title of the filter set last) from x = 2, cut with an ellipsis where it would come within 2
/// units of the thickness column, and its thickness in mm (`calc::filterThicknessText`) at
/// x = 60; the line's top at y = 12 filter - 10.
void printFilterLine(Surface &list, const calc::CalcState &state, int filter);

} // namespace graph
