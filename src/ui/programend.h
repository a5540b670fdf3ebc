#pragma once

#include <functional>

namespace ui {

/// Deletes the spectrum result file where the draw writes it (the current folder, or the user's
/// cache folder when that cannot be written). Every failure (a missing file in particular) is
/// ignored, so leaving the program never fails.
void deleteResultFile();

/// Leaves the program at once: deletes the result file, then ends the program through the end
/// handler. Used by the start window's Exit and close and by the main window's exit button.
void leaveProgram();

/// Makes SIGTERM, SIGHUP (the end of the session) and SIGINT end the program as its exit
/// command does (`leaveProgram`, the result file deleted) instead of killing it on the spot.
/// The handler only writes a byte to a pipe; the event loop reads it and leaves. Call once,
/// after the application object exists.
void leaveProgramOnSignals();

/// Replaces what ends the program (by default: exit the application's event loop with code 0).
/// An empty function restores the default. Tests install a recorder.
void setProgramEndHandler(std::function<void()> handler);

} // namespace ui
