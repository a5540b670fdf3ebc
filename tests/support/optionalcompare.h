#pragma once

#include <optional>

#include <QByteArray>
#include <QTest>

#include "tolerance.h"

namespace testsupport {

/// "empty", or the value with 17 significant digits: for failure messages.
inline QByteArray textOf(const std::optional<double> &value)
{
    return value ? QByteArray::number(*value, 'g', 17) : QByteArray("empty");
}

/// True when both are empty, or both hold values within `relative` of the larger magnitude.
inline bool closeRelative(const std::optional<double> &a, const std::optional<double> &b,
                          double relative)
{
    return a.has_value() == b.has_value() && (!a || closeRelative(*a, *b, relative));
}

/// A message for a failed comparison of `what`: "what: actual X, expected Y".
inline QByteArray mismatch(const char *what, const std::optional<double> &actual,
                           const std::optional<double> &expected)
{
    return QByteArray(what) + ": actual " + textOf(actual) + ", expected " + textOf(expected);
}

} // namespace testsupport

/// QCOMPARE of two std::optional<double> prints both values on failure (`textOf`), where Qt Test
/// alone prints none. Include this header before the first such QCOMPARE of a file.
template <> inline char *QTest::toString(const std::optional<double> &value)
{
    return qstrdup(testsupport::textOf(value).constData());
}
