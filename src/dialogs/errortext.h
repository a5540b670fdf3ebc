#pragma once

#include <QString>

namespace calc {
class CalcError;
}

namespace dialogs {

/// The warning shown when the material file `fileName` is refused on a click or on OK: which
/// file and what is wrong with it (with the line when the error names one).
QString materialErrorMessage(const QString &fileName, const calc::CalcError &error);

/// The warning shown when the spectrum result file cannot be previewed: missing, or short or
/// malformed (as after a change of channel width without a new calculation).
QString resultErrorMessage(const QString &fileName, const calc::CalcError &error);

/// The warning shown when a save to `path` failed, with the reason as the system gave it.
QString saveErrorMessage(const QString &path, const QString &reason);

/// The warning shown when a typed name holds "/": it cannot be saved as a file in the folder.
QString badNameMessage(const QString &path);

/// The warning shown when the result file on disk is not the one the main window wrote last
/// (another run replaced it, or no spectrum has been drawn): nothing is previewed.
QString staleResultMessage(const QString &fileName);

/// The warning shown when an export is asked for while the main window shows no spectrum (none
/// drawn yet, or the reset took it away).
QString noSpectrumMessage();

/// The warning shown when a save would replace `fileName`, one of the program's own files.
QString ownFileMessage(const QString &fileName);

/// The question asked before a save replaces the existing file `path`.
QString replaceQuestion(const QString &path);

} // namespace dialogs
