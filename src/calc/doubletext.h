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

/// The shortest text that reads back as `value` ("2.58", "100"), as `std::to_chars` without a
/// format gives it. A standard library without std::to_chars for double takes the fewest
/// significant digits of printf's "%g" that read back exactly: the same text for the numbers of
/// everyday size these messages show.
inline std::string shortestText(double value)
{
    char buffer[40];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            return buffer;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
#endif
}

} // namespace calc
