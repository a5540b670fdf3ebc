#pragma once

#include <QString>

namespace calc {
class CalcError;
}

namespace ui {

/// The warning the main window shows when a draw is refused by the calculation: what went wrong
/// in the user's terms, the file (by its name) and the line when the error names them, and what
/// to do; it ends by saying that the graph was left as it was.
QString calcErrorMessage(const calc::CalcError &error);

/// The warning shown when the measured spectrum `fileName` cannot be read: what is wrong with it,
/// with the line when the error names one.
QString measuredErrorMessage(const QString &fileName, const calc::CalcError &error);

/// The warning for a failure that is not a calculation error (e.g. out of memory): `reason`
/// as the system gave it.
QString unexpectedErrorMessage(const QString &reason);

} // namespace ui
