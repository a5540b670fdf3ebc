#pragma once

#include <charconv>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#endif

namespace calc {

/// `std::from_chars` for a double in the general format: the longest prefix of [first, last)
/// of the form digits [. digits] [(e|E) [sign] digits] (no sign, blank, "inf" or hexadecimal),
/// correctly rounded; `result_out_of_range` beyond the range of a double, either way.
/// A standard library without std::from_chars for double (the WebAssembly build's) reads the
/// same prefix with strtod, which rounds correctly too.
inline std::from_chars_result readDouble(const char *first, const char *last, double &value)
{
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    auto digits = [last](const char *p) {
        while (p != last && *p >= '0' && *p <= '9') {
            ++p;
        }
        return p;
    };
    const char *p = digits(first);
    bool any = p != first;
    if (p != last && *p == '.') {
        const char *fraction = digits(p + 1);
        any = any || fraction != p + 1;
        p = fraction;
    }
    if (!any) {
        return {first, std::errc::invalid_argument};
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char *exponent = digits(q);
        if (exponent != q) {
            p = exponent;
        }
    }
    const std::string text(first, p);
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && !(parsed != 0 && std::isfinite(parsed))) {
        return {p, std::errc::result_out_of_range};
    }
    value = parsed;
    return {p, std::errc{}};
#endif
}

/// The shortest text that reads back as `value` ("2.58", "100", "1e-04"), as `std::to_chars`
/// without a format gives it: the fewest significant digits that read back, in fixed or
/// scientific notation, whichever is shorter (fixed on a tie). A standard library without
/// std::to_chars for double (the WebAssembly build's) finds the same digits with printf's "%.*e",
/// which rounds correctly as strtod does, and lays them out the same way.
inline std::string shortestText(double value)
{
    char buffer[40];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (value == 0) {
        return sign + "0";
    }
    const double magnitude = std::fabs(value);
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        if (std::strtod(buffer, nullptr) == magnitude) {
            break;
        }
    }
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t k = 0; k < e; ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            digits += text[k];
        }
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    const auto n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) {
        scientific += "." + digits.substr(1);
    }
    std::snprintf(buffer, sizeof buffer, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += buffer;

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
#endif
}

/// Printf's "%.17g" without the locale: 17 significant digits, which read back as every double
/// (`std::to_chars` in the general format with precision 17, which is defined as that).
inline std::string fullPrecisionText(double value)
{
    char buffer[40];
#if defined(__cpp_lib_to_chars)
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
#else
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
#endif
}

} // namespace calc
