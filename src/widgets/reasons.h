#pragma once

#include <QFileDevice>
#include <QString>

namespace calc {
class CalcError;
}

namespace widgets {

/// Why a file could not be used, in the interface's language, from the system's English text
/// (strerror in the C locale, or the toolkit's file error text): "Permission denied",
/// "No such file or directory", "File name too long", "No space left on device" and the like
/// become our own words; a text we do not know becomes an empty text.
QString systemReason(const QString &systemText);

/// Why a file device failed, in the interface's language: the system's reason where we know it
/// (`systemReason` of its errorString), else what failed ("cannot be opened", "cannot be
/// written", ...) from its error kind.
QString fileReason(const QFileDevice &file);

/// A detail of the calculation's errors (English, e.g. "cannot be opened", "cannot be written:
/// File name too long", "is a folder, not a file") in the interface's language; a detail we do
/// not know is returned as it is.
QString calcDetail(const QString &detail);

/// What `error` says went wrong, in the interface's language, worded from its facts (the item of
/// the file, the offending text, the numbers; the record of a material file) without the file's
/// name or line; an error without facts falls back to `calcDetail` of its English detail.
QString calcDetail(const calc::CalcError &error);

/// The system's reason for the error number `code` (errno) in the interface's language; empty
/// for a number we do not word.
QString errnoReason(int code);

} // namespace widgets
