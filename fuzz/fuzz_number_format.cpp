// Number patterns and plain number text for any double. Byte 0 picks the pattern and how the
// value is made (the raw bits of bytes 1..8, or an integer from them scaled by a power of two,
// which reaches exact decimal ties often). For a finite value the text has the pattern's shape,
// agrees with printf of the same precision except at an exact tie, where it rounds away from
// zero, and reads back within half a unit of its last place. Plain number text keeps at most 15
// significant digits, has no trailing zeros, reads back within half a unit of the 15th digit and
// exactly when the double has a decimal form of 15 digits or fewer.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzcheck.h"
#include "numberformat.h"

namespace {

struct PatternCase
{
    const char *pattern;
    int minIntegerDigits; ///< fixed form only
    int decimals;
    bool exponent;
};

constexpr PatternCase kPatterns[] = {
    {"0000.0", 4, 1, false},   {"0.00000", 1, 5, false},   {"##0.0", 1, 1, false},
    {"##0.00", 1, 2, false},   {"##0.000", 1, 3, false},   {"0.0000", 1, 4, false},
    {"0.000E+00", 1, 3, true}, {"0.0000E+00", 1, 4, true},
};

using fuzz::require;

void fail(const char *what, double value, const std::string &pattern, const std::string &text)
{
    std::fprintf(stderr, "value %.17g (%a) pattern \"%s\" text \"%s\"\n", value, value,
                 pattern.c_str(), text.c_str());
    require(false, what);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s)
{
    for (char c : s) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

/// Reads a decimal text in the C locale with more range and precision than a double.
long double readBack(const std::string &text)
{
    char *end = nullptr;
    const long double v = std::strtold(text.c_str(), &end);
    require(end == text.c_str() + text.size(), "the text does not read back as a number");
    return v;
}

/// One unit in the last place of a text with `decimals` digits after the point and exponent `e`.
long double unitOf(int decimals, int e)
{
    return std::pow(10.0L, static_cast<long double>(e - decimals));
}

long double slackOf(long double a)
{
    // A few steps of a double at this size, and of the smallest subnormal.
    return 4 * std::ldexp(1.0L, std::ilogb(a == 0 ? 1.0L : a) - 52) + 1e-323L;
}

/// Whether the exact decimal expansion in `exact` (digits after the point) is a tie when cut
/// after `decimals` digits: a 5 there and only zeros after it.
bool isTie(const std::string &exact, int decimals)
{
    const std::size_t point = exact.find('.');
    const std::size_t mark = exact.find('E');
    const std::string_view fraction = std::string_view(exact).substr(
        point + 1, mark == std::string::npos ? mark : mark - point - 1);
    const std::size_t d = static_cast<std::size_t>(decimals);
    return fraction.size() > d && fraction[d] == '5' &&
           fraction.find_first_not_of('0', d + 1) == std::string_view::npos;
}

std::string printed(const char *format, int width, int precision, double value)
{
    std::string out(2000, '\0');
    const int n = std::snprintf(out.data(), out.size(), format, width, precision, value);
    require(n > 0 && static_cast<std::size_t>(n) < out.size(), "snprintf failed");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

void checkPattern(double value, const PatternCase &p)
{
    std::string text;
    try {
        text = calc::formatPattern(value, p.pattern);
    } catch (...) {
        require(false, "formatPattern threw");
    }
    if (std::isnan(value)) {
        require(text == "NaN", "NaN is not shown as NaN");
        return;
    }
    if (std::isinf(value)) {
        require(text == (value > 0 ? "Inf" : "-Inf"), "infinity is not shown as Inf");
        return;
    }
    const bool minus = !text.empty() && text.front() == '-';
    const std::string body = minus ? text.substr(1) : text;
    const double magnitude = std::fabs(value);

    // Shape.
    const std::size_t point = body.find('.');
    if (point == std::string::npos) {
        fail("no decimal point", value, p.pattern, text);
    }
    const std::string whole = body.substr(0, point);
    std::string fraction = body.substr(point + 1);
    int e = 0;
    if (p.exponent) {
        const std::size_t mark = fraction.find('E');
        if (mark == std::string::npos || mark + 3 > fraction.size() ||
            (fraction[mark + 1] != '+' && fraction[mark + 1] != '-')) {
            fail("no exponent", value, p.pattern, text);
        }
        const std::string digits = fraction.substr(mark + 2);
        if (!allDigits(digits) || digits.size() < 2 || (digits.size() > 2 && digits[0] == '0')) {
            fail("exponent digits", value, p.pattern, text);
        }
        e = std::atoi(digits.c_str()) * (fraction[mark + 1] == '-' ? -1 : 1);
        fraction.resize(mark);
        if (whole.size() != 1 || (whole == "0" && magnitude != 0)) {
            fail("mantissa not normalised", value, p.pattern, text);
        }
    } else if (static_cast<int>(whole.size()) < p.minIntegerDigits ||
               (static_cast<int>(whole.size()) > p.minIntegerDigits && whole[0] == '0')) {
        fail("integer digits", value, p.pattern, text);
    }
    if (!allDigits(whole) || !allDigits(fraction) || whole.empty()) {
        fail("not digits", value, p.pattern, text);
    }
    if (static_cast<int>(fraction.size()) != p.decimals) {
        fail("number of decimals", value, p.pattern, text);
    }
    const bool zero = (whole + fraction).find_first_not_of('0') == std::string::npos;
    if (minus != (value < 0 && !zero)) {
        fail("sign", value, p.pattern, text);
    }

    // Reads back within half a unit of the last place.
    const long double back = readBack(body);
    const long double unit = unitOf(p.decimals, e);
    if (std::fabs(back - magnitude) > 0.5L * unit * (1 + 1e-12L) + slackOf(magnitude)) {
        fail("more than half a unit away", value, p.pattern, text);
    }

    // Agrees with printf of the same precision, which rounds exact ties to even.
    const std::string reference =
        p.exponent ? printed("%*.*E", 0, p.decimals, magnitude)
                   : printed("%0*.*f", p.minIntegerDigits + 1 + p.decimals, p.decimals, magnitude);
    if (body != reference) {
        const std::string exact = p.exponent ? printed("%*.*E", 0, 1100, magnitude)
                                             : printed("%*.*f", 0, 1100, magnitude);
        if (!isTie(exact, p.decimals) || !(back > readBack(reference))) {
            std::fprintf(stderr, "printf: \"%s\"\n", reference.c_str());
            fail("differs from printf other than by rounding a tie away", value, p.pattern, text);
        }
    }
}

void checkPlain(double value)
{
    std::string text;
    try {
        text = calc::plainNumber(value);
    } catch (...) {
        require(false, "plainNumber threw");
    }
    if (std::isnan(value)) {
        require(text == "NaN", "NaN is not shown as NaN");
        return;
    }
    if (std::isinf(value)) {
        require(text == (value > 0 ? "Inf" : "-Inf"), "infinity is not shown as Inf");
        return;
    }
    const bool minus = !text.empty() && text.front() == '-';
    if (minus != (value < 0)) {
        fail("sign", value, "plain", text);
    }
    std::string body = minus ? text.substr(1) : text;
    int e = 0;
    const std::size_t mark = body.find('E');
    if (mark != std::string::npos) {
        const std::string digits = body.substr(mark + 2);
        if (mark + 4 > body.size() || (body[mark + 1] != '+' && body[mark + 1] != '-') ||
            !allDigits(digits) || (digits.size() > 2 && digits[0] == '0')) {
            fail("exponent", value, "plain", text);
        }
        e = std::atoi(digits.c_str()) * (body[mark + 1] == '-' ? -1 : 1);
        if (e >= -5 && e < 15) {
            fail("exponent form for a moderate number", value, "plain", text);
        }
    }
    const std::string mantissa = body.substr(0, mark);
    const std::size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : mantissa.substr(point + 1);
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
        (point != std::string::npos && (fraction.empty() || fraction.back() == '0')) ||
        (whole.size() > 1 && whole[0] == '0') || (mark != std::string::npos && whole.size() != 1)) {
        fail("shape", value, "plain", text);
    }
    const std::string digits = whole + fraction;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (value != 0) {
        if (firstSignificant == std::string::npos) {
            fail("a number other than 0 shown as 0", value, "plain", text);
        }
        std::string significant = digits.substr(firstSignificant);
        significant.erase(significant.find_last_not_of('0') + 1);
        if (significant.size() > 15) {
            fail("more than 15 significant digits", value, "plain", text);
        }
    }

    const long double back = readBack(body);
    const long double magnitude = std::fabs(value);
    // The decimal exponent of the value itself, from its exact expansion.
    const std::string exact = printed("%*.*E", 0, 1100, std::fabs(value));
    const int leading = std::atoi(exact.c_str() + exact.find('E') + 1);
    if (std::fabs(back - magnitude) >
        0.5L * unitOf(14, leading + 1) * (1 + 1e-9L) + slackOf(magnitude)) {
        fail("more than half a unit of the 15th digit away", value, "plain", text);
    }

    // A double whose shortest decimal form has at most 15 digits comes back exactly.
    char shortest[64];
    const auto r = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value),
                                 std::chars_format::scientific);
    const std::string_view s(shortest, static_cast<std::size_t>(r.ptr - shortest));
    const std::size_t shortestDigits =
        s.find('e') - (s.find('.') == std::string_view::npos ? 0 : 1);
    if (shortestDigits <= 15 && static_cast<double>(back) != std::fabs(value)) {
        // strtold then narrowing can double-round; read as a double directly.
        double direct = 0;
        std::from_chars(body.data(), body.data() + body.size(), direct);
        if (direct != std::fabs(value)) {
            fail("a 15-digit double does not come back exactly", value, "plain", text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    unsigned char bytes[10] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    double value = 0;
    if ((bytes[0] & 0x80) == 0) {
        std::memcpy(&value, bytes + 1, sizeof value);
    } else {
        // An integer of up to 48 bits over a power of two: exact decimal ties are common.
        std::uint64_t bits = 0;
        std::memcpy(&bits, bytes + 1, 6);
        const std::int64_t whole = static_cast<std::int64_t>(bits << 16) >> 16;
        value = std::ldexp(static_cast<double>(whole), -(bytes[9] % 40));
    }
    const PatternCase &p = kPatterns[(bytes[0] & 0x7f) % std::size(kPatterns)];
    checkPattern(value, p);
    checkPlain(value);
    return 0;
}
