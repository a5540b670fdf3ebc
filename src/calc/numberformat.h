#pragma once

#include <string>
#include <string_view>

namespace calc {

/// Formats `value` by a number pattern of the kind "0000.0", "##0.00", "0.00000" or "0.000E+00":
/// "0" is a digit position always shown, "#" one shown only when significant, "." the decimal
/// point, "E+00" an exponent with its sign always shown and at least as many digits as zeros.
/// The value is rounded to the decimals of the pattern, halves away from zero, on the exact value
/// of the double (0.125 in "0.00" gives "0.13"). A minus sign is written only when the rounded
/// text is not zero. Non-finite values give "NaN", "Inf" or "-Inf". Never throws for the
/// patterns above; an unknown character in the pattern is copied as it stands.
std::string formatPattern(double value, std::string_view pattern);

/// The plain number text: general form, at most 15 significant digits, no trailing zeros,
/// "." as decimal point (0.2 -> "0.2", 1 -> "1", 10 * (0.2 * 0.1) -> "0.2", 1e-7 -> "1E-07").
std::string plainNumber(double value);

/// The leading-number rule of the main window's text boxes: leading blanks are skipped, blanks
/// inside the number are ignored, an optional sign, digits, one decimal point and an optional
/// exponent (E or e, optional sign, digits) are taken, reading stops at the first other
/// character. A text without a leading number reads 0 ("2,5" -> 2, "1 20 kV" -> 120,
/// "1e3" -> 1000, "" -> 0). A number too large for a double reads as +-infinity.
double leadingNumber(std::string_view text);

} // namespace calc
