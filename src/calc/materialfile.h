#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "calcstate.h"

namespace calc {

/// One record of a material file: energy in MeV and the three summed partial mass coefficients.
struct MaterialRecord
{
    double energy = 0; ///< MeV
    double c2 = 0;     ///< coherent, cm^2/g
    double c3 = 0;     ///< incoherent, cm^2/g
    double c4 = 0;     ///< photoelectric, cm^2/g
};

/// A material file read and checked whole: title line, density and 1..120 records.
struct MaterialFile
{
    std::string title;
    double density = 0; ///< g/cm^3
    std::vector<MaterialRecord> records;
};

/// Reads the title line of a material file (without line end or byte-order mark).
/// Throws `CalcError` (`MaterialMissing`) when the file cannot be opened.
std::string readMaterialTitle(const std::filesystem::path &path);

/// Reads and checks a whole material file. Refused with `CalcError` naming the file and line:
/// not readable, a field that is not a number, N outside 1..120 or not whole, too few records,
/// a zero or negative energy, energies out of order, a negative partial coefficient or a summed
/// coefficient that is not positive, first energy above 0.001 MeV, last at or below 0.15 MeV.
MaterialFile readMaterialFile(const std::filesystem::path &path);

/// The same reading and checks over `text`, the whole content of a material file (`name` is used
/// in messages). Throws `CalcError` (`MaterialFormat`) as the file version does.
MaterialFile parseMaterialFile(std::string name, std::string_view text);

/// The table a material filter is interpolated from, [column][row] for rows 1 .. N (row 0 and
/// rows past N zero): column 0 the linear coefficient density * (c4 + (c3 + c2)) per cm,
/// column 1 the energy in MeV, columns 2 .. 4 the partial mass coefficients c2, c3, c4.
using MaterialTable = std::array<std::array<double, kMaxMaterialRecords + 1>, 5>;

MaterialTable materialTable(const MaterialFile &material);

/// The linear attenuation coefficients per cm of `material` on the channel grid of `grid`, as
/// `addMaterialFilter` sets them: log-log interpolated from the 1 keV channel up to the width's
/// last channel, the channels below 1 keV taking the value at 1 keV; index 0 and the channels
/// above the grid's last are left as they were.
void interpolateFilterCoefficients(const MaterialFile &material, ChannelWidth grid,
                                   ChannelArray &mu);

/// Sets `material` as the next filter n = `ExtraFilterCount` + 1 (which must be at most 3):
/// fills `MaterialName`, `FilterMu`(n, channels of the width in force) by log-log interpolation
/// of its `materialTable`, `FilterThickness`(n) = thicknessMm * 0.1, and raises the
/// count. Returns n.
int addMaterialFilter(CalcState &state, const MaterialFile &material, double thicknessMm);

/// The filter list line text of filter n: the thickness in mm as plain number text + "mm".
std::string filterThicknessText(const CalcState &state, int n);

} // namespace calc
