#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "numbertext.h"

namespace cli {

/// Most values one option, and most rows a conditions file, may hold.
inline constexpr std::size_t kMaxConditions = 100000;

/// Most conditions the product of the options may give: a safety limit far above any sweep
/// worth computing (a run streams its output, so memory does not grow with the count).
inline constexpr std::size_t kMaxRunConditions = 1000000000;

/// Reads one number strictly (the whole text: optional sign, digits, optional point and
/// decimals, optional exponent), refusing NaN, Inf, values out of the double range and anything
/// else with a `UsageError` that starts with `option`.
double strictNumber(std::string_view text, const std::string &option);

/// The values of a numeric option: a comma-separated list whose items are single numbers or
/// inclusive ranges START:STOP:STEP, in the order written (`60,80,100`, `40:150:10`,
/// `30:50:10,100`). A range holds START + k * STEP for k = 0, 1, ... up to the last value not
/// above STOP, each computed in decimal from the texts as typed and only then rounded to the
/// nearest double: `0:1:0.1` gives exactly the doubles of 0.1, 0.2, ... 1, as if each had been
/// typed. A single number gives the very double it gives as an option on its own.
///
/// Refused with a `UsageError` naming `option`: an item that is not a number, a range whose
/// STOP is below its START, a STEP that is not above 0, a range of more than `kMaxConditions`
/// values or with more digits than 18 decimal places can carry.
std::vector<double> parseNumberSweep(std::string_view text, const std::string &option);

/// The items of a comma-separated list of names, each one of `allowed` (`cp,1p`). Refused with a
/// `UsageError` naming `option` and the allowed names: an empty item or a name not allowed.
std::vector<std::string> parseNameList(std::string_view text, const std::string &option,
                                       const std::vector<std::string_view> &allowed);

/// The shortest text that reads back as `value` (`0.1`, `100`, `2.5e-07`).
using report::shortestNumber;

} // namespace cli
