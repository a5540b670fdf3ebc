// The list and range parser of kestrane-calc's numeric options over arbitrary text. It either
// gives the values or refuses with a UsageError naming the option; nothing else escapes. What it
// gives is finite and at most kMaxConditions long; a list is its items' values one after
// another; a single number is the number strictNumber reads; a range START:STOP:STEP starts at
// START's double and climbs, never above STOP's double.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"
#include "sweep.h"
#include "usageerror.h"

namespace {

const std::string kOption = "--kv";

/// The values, or nothing when refused; anything but a UsageError naming the option is a fault.
std::optional<std::vector<double>> parse(std::string_view text)
{
    try {
        return cli::parseNumberSweep(text, kOption);
    } catch (const cli::UsageError &error) {
        fuzz::require(std::string_view(error.what()).starts_with(kOption + ": "),
                      "a refusal does not name the option");
    } catch (...) {
        fuzz::require(false, "something other than a UsageError escaped");
    }
    return std::nullopt;
}

std::optional<double> single(std::string_view text)
{
    try {
        return cli::strictNumber(text, kOption);
    } catch (const cli::UsageError &) {
        return std::nullopt;
    }
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    const std::optional<std::vector<double>> values = parse(text);
    if (!values) {
        return 0;
    }
    fuzz::require(!values->empty(), "no values and no refusal");
    fuzz::require(values->size() <= cli::kMaxConditions, "more values than a run may hold");
    for (double v : *values) {
        fuzz::require(std::isfinite(v), "a value that is not finite");
    }

    // Item by item: each item alone gives its own values, and the list is them in order.
    std::vector<double> joined;
    for (std::string_view item : split(text, ',')) {
        const std::optional<std::vector<double>> own = parse(item);
        fuzz::require(own.has_value(), "an item of an accepted list is refused on its own");
        const std::vector<std::string_view> parts = split(item, ':');
        if (parts.size() == 1) {
            const std::optional<double> number = single(item);
            fuzz::require(number.has_value() && own->size() == 1 && own->front() == *number,
                          "a single number is not the number strictNumber reads");
        } else {
            fuzz::require(parts.size() == 3, "a range of other than three parts accepted");
            const std::optional<double> start = single(parts[0]);
            const std::optional<double> stop = single(parts[1]);
            fuzz::require(start && stop, "a range whose ends do not read");
            fuzz::require(own->front() == *start, "a range does not start at START");
            for (std::size_t k = 0; k < own->size(); ++k) {
                fuzz::require((*own)[k] <= *stop, "a range value above STOP");
                fuzz::require(k == 0 || (*own)[k] >= (*own)[k - 1], "a range value goes down");
            }
        }
        joined.insert(joined.end(), own->begin(), own->end());
    }
    fuzz::require(joined == *values, "the list is not its items' values in order");
    return 0;
}
