#pragma once

#include <string>

namespace report {

// The two ways the outputs write a double, as std::to_chars writes them (calc's doubletext.h,
// which gives the same texts where the standard library has no to_chars for double).

/// Full precision: 17 significant digits round-trip every double. The text of printf's "%.17g"
/// (which std::to_chars's general format with a precision is defined as), without the locale.
std::string fullPrecision(double value);

/// The shortest text that reads back as `value` (`0.1`, `100`, `2.5e-07`).
std::string shortestNumber(double value);

} // namespace report
