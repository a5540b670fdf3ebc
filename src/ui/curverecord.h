#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "beamquality.h"

namespace ui {

/// One curve on the main window's graph: its colour (palette index), its conditions in brief
/// (`briefConditions`) and its beam quality (none when the figures could not be computed).
struct CurveRecord
{
    int color = 0;
    QString conditions;
    std::optional<calc::BeamQuality> quality;
};

/// The curves on the graph, oldest first.
using CurveRecords = std::vector<CurveRecord>;

} // namespace ui
