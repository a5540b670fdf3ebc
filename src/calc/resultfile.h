#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calcerror.h"
#include "calcstate.h"

namespace calc {

/// Name of the spectrum result file the program keeps in its working folder.
inline constexpr const char *kResultFileName = "B_SPCTL.temp";

/// The text of the spectrum result file of `values` (index i: channel i) and their `maximum`:
/// channels 1..C of the width as "0000.0" energy, ", ", value(i) / `maximum` in "0.00000", each
/// line ended by CR LF, then the scale line " " + plain number of 1000 * `maximum`.
std::string resultFileText(std::span<const double> values, double maximum, ChannelWidth width);

/// Writes `text` to `path` through a temporary file in the same folder renamed into place, so a
/// failed write never leaves a half file. Throws `CalcError` (`kind`) naming the path and reason.
void writeFileAtomically(const std::filesystem::path &path, const std::string &text,
                         ErrorKind kind);

/// Reads the values of the first `count` records (energy, value) of a spectrum result file.
/// Throws `CalcError` (`ResultMissing`, `ResultFormat`) when it is missing, short or malformed.
std::vector<double> readResultValues(const std::filesystem::path &path, int count);

/// The whole content of a spectrum result file. Throws `CalcError` (`ResultMissing`) when it is
/// missing or unreadable, (`ResultFormat`) when it is too large.
std::string readResultText(const std::filesystem::path &path);

/// The same reading over `text`, the whole content of a result file (`name` is used in
/// messages). Throws `CalcError` (`ResultFormat`) as the file version does.
std::vector<double> parseResultValues(std::string name, std::string_view text, int count);

} // namespace calc
