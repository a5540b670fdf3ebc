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

} // namespace dialogs
