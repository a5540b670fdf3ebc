/*
 * Parses the sweep texts of the command line: comma-separated lists of numbers or names, where a
 * number item may be an inclusive START:STOP:STEP range. A range is redone in exact integers
 * scaled to a common power of ten, so each value is read back from its own decimal text instead of
 * accumulating a double step. Each failure throws a UsageError naming the option, and lists and
 * ranges stop at kMaxConditions values.
 */
#include "sweep.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "fieldreader.h"
#include "usageerror.h"

namespace cli {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs count as blanks.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    // Always yields at least one part: an empty text gives one empty part, and "60,,80" gives an
    // empty middle part that the number check then rejects.
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(trimmed(text.substr(0, at)));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

/// An exact decimal: mantissa * 10^exponent.
struct Decimal
{
    std::int64_t mantissa = 0;
    int exponent = 0;
};

/// The exact decimal value of a number text that `strictNumber` accepted; false when its
/// significant digits do not fit 18 decimal places.
bool exactDecimal(std::string_view text, Decimal &out)
{
    text = trimmed(text);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string digits;
    int exponent = 0;
    bool inFraction = false;
    std::size_t i = 0;
    // Every digit after the point lowers the exponent, leading zeros included, while leading zeros
    // stay out of the digits: "0.05" gives digits 5 and exponent -2.
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (!(digits.empty() && text[i] == '0')) {
            digits += text[i];
        }
        if (inFraction) {
            --exponent;
        }
    }
    if (i < text.size()) {
        // from_chars takes a leading minus but not a plus, hence the plus is stripped; an exponent
        // that does not fit an int returns false.
        std::string_view power = text.substr(i + 1);
        if (!power.empty() && power.front() == '+') {
            power.remove_prefix(1);
        }
        int value = 0;
        const auto result = std::from_chars(power.data(), power.data() + power.size(), value);
        if (result.ec != std::errc{}) {
            return false;
        }
        exponent += value;
    }
    // Trailing zeros move into the exponent: "1200" becomes 12 with exponent 2, "0.10" becomes 1
    // with exponent -1. A zero leaves no digits and reads as 0 times 10^0.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // At most 18 digits, so the mantissa cannot overflow int64.
    if (digits.size() > 18) {
        return false;
    }
    std::int64_t mantissa = 0;
    for (char c : digits) {
        mantissa = mantissa * 10 + (c - '0');
    }
    out.mantissa = negative ? -mantissa : mantissa;
    out.exponent = digits.empty() ? 0 : exponent;
    return true;
}

/// mantissa * 10^places, false on overflow.
bool scaled(std::int64_t mantissa, int places, std::int64_t &out)
{
    for (int p = 0; p < places && mantissa != 0; ++p) {
        if (__builtin_mul_overflow(mantissa, std::int64_t{10}, &mantissa)) {
            return false;
        }
    }
    out = mantissa;
    return true;
}

void appendRange(std::string_view item, const std::vector<std::string_view> &parts,
                 const std::string &option, std::vector<double> &values)
{
    const std::string range = "the range " + std::string(item);
    if (parts.size() != 3) {
        throw UsageError(option + ": " + range + " is not START:STOP:STEP");
    }
    const double start = strictNumber(parts[0], option);
    const double stop = strictNumber(parts[1], option);
    const double step = strictNumber(parts[2], option);
    // Written as !(step > 0) so a NaN step is refused as well.
    if (!(step > 0)) {
        throw UsageError(option + ": " + range + " needs a step above 0");
    }
    if (stop < start) {
        throw UsageError(option + ": " + range + " ends below its start");
    }
    Decimal d[3];
    for (int k = 0; k < 3; ++k) {
        if (!exactDecimal(parts[static_cast<std::size_t>(k)], d[k])) {
            throw UsageError(option + ": " + range + " has more digits than a range can carry");
        }
    }
    // All three are scaled to the smallest exponent, making them integers in units of 10^common.
    // Example 0:1:0.1: common is -1, s = 0, p = 10, t = 1, span 10, so 10 steps.
    const int common = std::min({d[0].exponent, d[1].exponent, d[2].exponent});
    std::int64_t s = 0, p = 0, t = 0;
    if (!scaled(d[0].mantissa, d[0].exponent - common, s) ||
        !scaled(d[1].mantissa, d[1].exponent - common, p) ||
        !scaled(d[2].mantissa, d[2].exponent - common, t)) {
        throw UsageError(option + ": " + range + " spans more decimal places than it can carry");
    }
    // p >= s and t > 0 hold exactly as they do for the doubles read above.
    std::int64_t span = 0;
    if (__builtin_sub_overflow(p, s, &span)) {
        throw UsageError(option + ": " + range + " spans more decimal places than it can carry");
    }
    // Integer division drops a partial step: 0:1:0.3 gives span 10, t 3, steps 3, so the values 0,
    // 0.3, 0.6, 0.9 with 1 left out.
    const std::int64_t steps = span / t;
    if (static_cast<std::uint64_t>(steps) >= kMaxConditions ||
        values.size() + static_cast<std::size_t>(steps) + 1 > kMaxConditions) {
        throw UsageError(option + ": " + range + " holds more than " +
                         std::to_string(kMaxConditions) + " values");
    }
    // The start is pushed as parsed; each later value is read from the text of its exact integer
    // and exponent, such as "3e-1", so it is the double nearest that decimal. Since k*t never
    // exceeds span, s + k*t stays at or below p and cannot overflow.
    values.push_back(start);
    for (std::int64_t k = 1; k <= steps; ++k) {
        const std::string text = std::to_string(s + k * t) + "e" + std::to_string(common);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        values.push_back(value);
    }
}

} // namespace

double strictNumber(std::string_view text, const std::string &option)
{
    double value = 0;
    if (!calc::parseNumberField(text, value)) {
        throw UsageError(option + ": '" + std::string(trimmed(text)) + "' is not a number");
    }
    return value;
}

std::vector<double> parseNumberSweep(std::string_view text, const std::string &option)
{
    std::vector<double> values;
    // Each comma item is a single number or a colon range; the kMaxConditions cap counts across
    // all items, so "60,80:100:10" gives 60, 80, 90, 100.
    for (std::string_view item : split(text, ',')) {
        const std::vector<std::string_view> parts = split(item, ':');
        if (parts.size() == 1) {
            if (values.size() + 1 > kMaxConditions) {
                throw UsageError(option + ": more than " + std::to_string(kMaxConditions) +
                                 " values");
            }
            values.push_back(strictNumber(item, option));
        } else {
            appendRange(item, parts, option, values);
        }
    }
    return values;
}

std::vector<std::string> parseNameList(std::string_view text, const std::string &option,
                                       const std::vector<std::string_view> &allowed)
{
    std::vector<std::string> names;
    // Names must match an allowed one exactly, letter case included; duplicates are kept in the
    // order typed.
    for (std::string_view item : split(text, ',')) {
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || item == name;
        }
        if (!known) {
            // Worded as the option parser words a value outside its set.
            std::string list;
            for (std::string_view name : allowed) {
                list += (list.empty() ? "" : ",") + std::string(name);
            }
            throw UsageError(option + ": " + std::string(item) + " not in {" + list + "}");
        }
        names.emplace_back(item);
    }
    return names;
}

} // namespace cli
