#include "numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "doubletext.h"

namespace calc {

namespace {

/// The exact decimal expansion of a finite, non-negative double: `digits` without leading zeros
/// (empty for 0), and `pointPos`, the number of digits before the decimal point (may be zero or
/// negative: 0.00123 is digits "123", pointPos -2).
struct ExactDecimal
{
    std::string digits;
    int pointPos = 0;
};

/// Fractional binary digits of a finite double: 0 for integers, k when the value is an odd
/// multiple of 2^-k. A value with k fractional bits has exactly k fractional decimal digits.
int fractionalBits(double value)
{
    if (value == 0 || value != value) {
        return 0;
    }
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    auto bits = static_cast<long long>(std::ldexp(mantissa, 53));
    exponent -= 53;
    while (bits != 0 && (bits & 1) == 0) {
        bits >>= 1;
        ++exponent;
    }
    return exponent >= 0 ? 0 : -exponent;
}

ExactDecimal exactDecimal(double value)
{
    // Printing with as many decimals as the value has fractional bits is exact.
    const int decimals = fractionalBits(value);
    std::vector<char> buffer(static_cast<std::size_t>(decimals) + 330);
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
#else
    // A standard library without std::to_chars for double (the WebAssembly build's): printf's
    // "%.*f" prints the exact expansion there too, the same digits.
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
#endif

    ExactDecimal out;
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    std::string all = std::string(whole) + std::string(fraction);
    int pointPos = static_cast<int>(whole.size());
    std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) {
        return out;
    }
    all.erase(0, first);
    pointPos -= static_cast<int>(first);
    const std::size_t last = all.find_last_not_of('0');
    all.erase(last + 1);
    out.digits = std::move(all);
    out.pointPos = pointPos;
    return out;
}

void carryOne(ExactDecimal &number);

/// Rounds `number` to keep `keep` digits (counted from the first digit of `digits`), halves away
/// from zero: the first dropped digit decides, since the expansion is exact.
void roundDigits(ExactDecimal &number, int keep)
{
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    if (static_cast<int>(number.digits.size()) <= keep) {
        return;
    }
    const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.erase(static_cast<std::size_t>(keep));
    if (up) {
        carryOne(number);
    }
    const std::size_t last = number.digits.find_last_not_of('0');
    number.digits.erase(last == std::string::npos ? 0 : last + 1);
}

/// Adds one unit in the last place of `number.digits`.
void carryOne(ExactDecimal &number)
{
    const int keep = static_cast<int>(number.digits.size());
    int i = keep - 1;
    while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
        number.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++number.digits[static_cast<std::size_t>(i)];
    } else {
        number.digits.insert(number.digits.begin(), '1');
        ++number.pointPos;
    }
}

/// Digit at decimal position `pos` (pos 0 is the first digit before the point, 1 the next one
/// to the left; -1 the first after the point).
char digitAt(const ExactDecimal &number, int pos)
{
    const int index = number.pointPos - 1 - pos;
    if (index < 0 || index >= static_cast<int>(number.digits.size())) {
        return '0';
    }
    return number.digits[static_cast<std::size_t>(index)];
}

struct Pattern
{
    int minIntegerDigits = 1;
    int decimals = 0;
    bool hasPoint = false;
    bool exponent = false;
    bool exponentSignAlways = false;
    int exponentDigits = 2;
};

Pattern parsePattern(std::string_view pattern)
{
    Pattern p;
    std::size_t e = pattern.find_first_of("Ee");
    std::string_view mantissa = pattern.substr(0, e);
    if (e != std::string_view::npos) {
        p.exponent = true;
        std::string_view rest = pattern.substr(e + 1);
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            p.exponentSignAlways = rest.front() == '+';
            rest.remove_prefix(1);
        }
        p.exponentDigits = 0;
        for (char c : rest) {
            p.exponentDigits += c == '0' ? 1 : 0;
        }
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    p.minIntegerDigits = 0;
    for (char c : integer) {
        p.minIntegerDigits += c == '0' ? 1 : 0;
    }
    if (point != std::string_view::npos) {
        p.hasPoint = true;
        for (char c : mantissa.substr(point + 1)) {
            p.decimals += (c == '0' || c == '#') ? 1 : 0;
        }
    }
    return p;
}

std::string fixedText(ExactDecimal number, const Pattern &p)
{
    roundDigits(number, number.pointPos + p.decimals);
    std::string text;
    const int integerDigits = std::max(p.minIntegerDigits, std::max(number.pointPos, 0));
    for (int pos = integerDigits - 1; pos >= 0; --pos) {
        text += digitAt(number, pos);
    }
    if (p.hasPoint) {
        text += '.';
        for (int pos = -1; pos >= -p.decimals; --pos) {
            text += digitAt(number, pos);
        }
    }
    return text;
}

std::string scientificText(ExactDecimal number, const Pattern &p)
{
    int exponent = 0;
    if (!number.digits.empty()) {
        roundDigits(number, 1 + p.decimals);
        exponent = number.pointPos - 1;
    }
    std::string text(1, number.digits.empty() ? '0' : number.digits[0]);
    if (p.hasPoint) {
        text += '.';
        for (int i = 1; i <= p.decimals; ++i) {
            text += i < static_cast<int>(number.digits.size())
                        ? number.digits[static_cast<std::size_t>(i)]
                        : '0';
        }
    }
    text += 'E';
    if (exponent < 0) {
        text += '-';
    } else if (p.exponentSignAlways) {
        text += '+';
    }
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < p.exponentDigits) {
        digits.insert(digits.begin(), '0');
    }
    return text + digits;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The decimal exponent of the first significant digit of a number text made of digits, at most
/// one point and an optional exponent part "e[sign]digits" ("0.05e3" -> 1, "120" -> 2). The
/// written exponent saturates at +-10^9, so the sign of the result stays right for any length.
/// A text without a significant digit gives -1.
long long decimalExponent(std::string_view number)
{
    constexpr long long kSaturated = 1000000000;
    const std::size_t e = number.find('e');
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return -1;
    }
    long long exponent = first < point ? static_cast<long long>(point - first) - 1
                                       : -static_cast<long long>(first - point);
    if (e != std::string_view::npos) {
        std::string_view written = number.substr(e + 1);
        const bool negative = !written.empty() && written.front() == '-';
        if (!written.empty() && (written.front() == '-' || written.front() == '+')) {
            written.remove_prefix(1);
        }
        long long magnitude = 0;
        for (char c : written) {
            magnitude = std::min(magnitude * 10 + (c - '0'), kSaturated);
        }
        exponent += negative ? -magnitude : magnitude;
    }
    return exponent;
}

} // namespace

std::string formatPattern(double value, std::string_view pattern)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Inf" : "-Inf";
    }
    const Pattern p = parsePattern(pattern);
    const ExactDecimal number = exactDecimal(std::fabs(value));
    std::string text = p.exponent ? scientificText(number, p) : fixedText(number, p);
    // The sign goes only before a text that is not zero; the exponent digits do not count.
    const std::size_t mantissaEnd = text.find('E');
    const bool zero = text.find_first_of("123456789") >= mantissaEnd;
    if (value < 0 && !zero) {
        text.insert(text.begin(), '-');
    }
    return text;
}

std::string plainNumber(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Inf" : "-Inf";
    }
    if (value == 0) {
        return "0";
    }
    ExactDecimal number = exactDecimal(std::fabs(value));
    roundDigits(number, 15);
    const int exponent = number.pointPos - 1;
    std::string text;
    if (exponent < -5 || exponent >= 15) {
        text = number.digits.substr(0, 1);
        if (number.digits.size() > 1) {
            text += '.' + number.digits.substr(1);
        }
        text += exponent < 0 ? "E-" : "E+";
        std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
        if (digits.size() < 2) {
            digits.insert(digits.begin(), '0');
        }
        text += digits;
    } else {
        for (int pos = std::max(exponent, 0); pos >= 0; --pos) {
            text += digitAt(number, pos);
        }
        const int lastPos = number.pointPos - static_cast<int>(number.digits.size());
        if (lastPos < 0) {
            text += '.';
            for (int pos = -1; pos >= lastPos; --pos) {
                text += digitAt(number, pos);
            }
        }
    }
    return value < 0 ? '-' + text : text;
}

double leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    // Gather the number with the blanks inside it dropped: sign, digits, point, exponent.
    std::string clean;
    bool negative = false;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
        skipBlanks();
    }
    bool mantissaDigits = false;
    bool point = false;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            clean += c;
            mantissaDigits = true;
        } else if (c == '.' && !point) {
            clean += c;
            point = true;
        } else if (!isBlank(c)) {
            break;
        }
        ++i;
    }
    if (!mantissaDigits) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent;
        while (j < text.size() && isBlank(text[j])) {
            ++j;
        }
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j];
            ++j;
        }
        bool exponentDigits = false;
        while (j < text.size() && (isDigit(text[j]) || isBlank(text[j]))) {
            if (isDigit(text[j])) {
                exponent += text[j];
                exponentDigits = true;
            }
            ++j;
        }
        if (exponentDigits) {
            clean += 'e' + exponent;
        }
    }
    double value = 0;
    const auto result = readDouble(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range either way: below the smallest double it reads 0, above the largest it is
        // too large. The written exponent alone does not say which ("0.<400 zeros>1" is tiny).
        value = decimalExponent(clean) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc{}) {
        value = 0;
    }
    return negative ? -value : value;
}

} // namespace calc
