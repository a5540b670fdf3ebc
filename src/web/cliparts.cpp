// The number texts of the writers (src/report/numbertext.cpp) for the WebAssembly build, whose
// standard library lacks std::to_chars for double. Same texts as there.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbertext.h"

namespace report {

std::string fullPrecision(double value)
{
    // printf's "%.17g", which std::to_chars's general format with a precision is defined as.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

namespace {

/// The fewest significant digits (1 .. 17) that read back as `value`, with the decimal exponent
/// of the first: "%.*e" is correctly rounded here, strtod too.
int shortestDigits(double value, std::string &digits, int &exponent)
{
    char buffer[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
        if (std::strtod(buffer, nullptr) == value || precision == 16) {
            break;
        }
    }
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    for (std::size_t k = 0; k < e; ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            digits += text[k];
        }
    }
    exponent = std::atoi(text.c_str() + e + 1);
    return static_cast<int>(digits.size());
}

} // namespace

// std::to_chars(value) without a format: the shortest digits that read back, written in fixed or
// scientific notation, whichever is shorter (fixed on a tie).
std::string shortestNumber(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) {
        return sign + "0";
    }
    std::string digits;
    int exponent = 0;
    const int n = shortestDigits(std::fabs(value), digits, exponent);

    std::string scientific = digits.substr(0, 1);
    if (n > 1) {
        scientific += "." + digits.substr(1);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;

    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

} // namespace report
