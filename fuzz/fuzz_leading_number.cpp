// The leading-number rule over arbitrary bytes. It never throws and never gives NaN; a text of
// digits (with at most one point) reads as std::from_chars reads it, out-of-range texts as
// infinity when too large and 0 when too small; leading blanks, a unit after the number and a
// minus sign in front behave as the rule says.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzzcheck.h"
#include "numberformat.h"

namespace {

double read(std::string_view text)
{
    try {
        const double value = calc::leadingNumber(text);
        fuzz::require(!std::isnan(value), "the rule gave NaN");
        return value;
    } catch (...) {
        fuzz::require(false, "the rule threw");
    }
    return 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Only digits and at most one point, with at least one digit.
bool plainDecimal(std::string_view text)
{
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (isDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

double fromChars(std::string_view text)
{
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    fuzz::require(r.ptr == text.data() + text.size() || r.ec != std::errc{},
                  "from_chars stopped inside a plain decimal");
    if (r.ec == std::errc::result_out_of_range) {
        // Too large when a digit other than 0 stands before the point, else too small.
        const std::string_view whole = text.substr(0, text.find('.'));
        return whole.find_first_not_of('0') == std::string_view::npos
                   ? 0.0
                   : std::numeric_limits<double>::infinity();
    }
    fuzz::require(r.ec == std::errc{}, "from_chars refused a plain decimal");
    return value;
}

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    const double value = read(text);

    if (plainDecimal(text)) {
        if (!same(value, fromChars(text))) {
            std::fprintf(stderr, "read %.17g\n", value);
            fuzz::require(false, "a plain decimal does not read as from_chars reads it");
        }
    }
    fuzz::require(same(read(" \t " + std::string(text)), value), "leading blanks changed it");
    fuzz::require(same(read(std::string(text) + "kV"), value), "a unit after it changed it");
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (isDigit(text[first]) || text[first] == '.')) {
        fuzz::require(same(read("-" + std::string(text)), -value), "a minus sign did not negate");
    }
    return 0;
}
