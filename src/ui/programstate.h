#pragma once

namespace calc {
struct CalcState;
}

namespace ui {

/// The calculation state of the running program: the one the start window hands to the main
/// window and its dialogs. The calculation itself never reaches it; it works on the state its
/// caller passes.
calc::CalcState &programState();

} // namespace ui
