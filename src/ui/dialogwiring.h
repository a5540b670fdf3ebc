#pragma once

#include "mainwindow.h"

namespace calc {
struct CalcState;
}

namespace ui {

/// The openers of the three dialogs for the main window's `Command4`, `Command7` and `Command8`.
/// The dialogs read `state`; what they change in it goes through the main window.
/// Each dialog is created on first use as a window owned by the main window (so it closes with
/// it), found again at later openings (it keeps its state), and built anew after its close box
/// has discarded it. The working folder is the program's current folder.
DialogOpeners dialogOpeners(const calc::CalcState &state);

} // namespace ui
