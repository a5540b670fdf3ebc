#pragma once

#include <string>

namespace report {

// The two ways the outputs write a double. Both go through std::to_chars; a build without
// floating-point to_chars replaces this file's implementation alone.

/// Full precision: 17 significant digits round-trip every double. The text of printf's "%.17g"
/// (which std::to_chars's general format with a precision is defined as), without the locale.
std::string fullPrecision(double value);

/// The shortest text that reads back as `value` (`0.1`, `100`, `2.5e-07`).
std::string shortestNumber(double value);

} // namespace report
