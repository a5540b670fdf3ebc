/*
 * Reads and checks material files, turns their records into a row-indexed table, and interpolates
 * linear attenuation coefficients per cm onto a channel grid so that a material can be installed
 * as an extra filter in `CalcState`. Both `readMaterialFile` and `parseMaterialFile` build a
 * `FieldReader` and hand it to `readMaterial`, which reads the fields in a fixed order and throws
 * `CalcError` (`MaterialFormat`) at the first bad one. `addMaterialFilter` calls
 * `interpolateFilterCoefficients`, which builds `materialTable` and evaluates `interpolate` once
 * per channel. The checks made on reading are what let the interpolation assume positive, ordered
 * energies and positive coefficients.
 */
#include "materialfile.h"

#include <cmath>
#include <stdexcept>

#include "calcerror.h"
#include "fieldreader.h"
#include "inputs.h"
#include "numberformat.h"

namespace calc {

std::string readMaterialTitle(const std::filesystem::path &path)
{
    // Only the title line is read, so a file whose later fields are bad still yields its title; a
    // file that cannot be opened gives `MaterialMissing`.
    FieldReader reader(path, ErrorKind::MaterialMissing, ErrorKind::MaterialFormat);
    return reader.readLine(Field::TitleLine);
}

namespace {

MaterialFile readMaterial(FieldReader &reader)
{
    const std::string name = reader.name();
    auto fail = [&](const std::string &detail, ErrorFacts facts) {
        throw CalcError(ErrorKind::MaterialFormat, name, reader.lineNumber(), detail,
                        std::move(facts));
    };
    auto facts = [](Cause cause, Field field, double value, int record) {
        ErrorFacts f;
        f.cause = cause;
        f.field = field;
        f.value = value;
        f.record = record;
        return f;
    };

    MaterialFile material;
    material.title = reader.readLine(Field::TitleLine);
    material.density = reader.readNumber(Field::Density);
    // Written as a negated `> 0` so that NaN is refused along with zero and negative densities.
    if (!(material.density > 0)) {
        fail("the density must be positive, not " + plainNumber(material.density),
             facts(Cause::NotPositive, Field::Density, material.density, 0));
    }
    const double count = reader.readNumber(Field::RecordCount);
    // The count is read as a double and checked before the cast, so 3.5, 0 or NaN are refused
    // rather than truncated; NaN fails every comparison.
    if (!(count >= 1 && count <= kMaxMaterialRecords && count == std::floor(count))) {
        ErrorFacts f = facts(Cause::RecordCountRange, Field::RecordCount, count, 0);
        f.count = kMaxMaterialRecords;
        fail("the record count must be a whole number from 1 to 120, not " + plainNumber(count), f);
    }
    const int n = static_cast<int>(count);
    material.records.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        MaterialRecord r;
        r.energy = reader.readNumber(Field::RecordEnergy);
        r.c2 = reader.readNumber(Field::CoherentCoefficient);
        r.c3 = reader.readNumber(Field::IncoherentCoefficient);
        r.c4 = reader.readNumber(Field::PhotoelectricCoefficient);
        // The two pair coefficients are read only to move past them; their values are not kept in
        // the record.
        reader.readNumber(Field::FirstPairCoefficient);
        reader.readNumber(Field::SecondPairCoefficient);
        const std::string which = "record " + std::to_string(k) + ": ";
        if (!(r.energy > 0)) {
            fail(which + "the energy must be positive, not " + plainNumber(r.energy),
                 facts(Cause::NotPositive, Field::RecordEnergy, r.energy, k));
        }
        // Equal neighbouring energies pass (an absorption edge listed twice); only a drop is
        // refused.
        if (!material.records.empty() && r.energy < material.records.back().energy) {
            ErrorFacts f = facts(Cause::EnergiesDecrease, Field::RecordEnergy, r.energy, k);
            f.previous = material.records.back().energy;
            fail(which + "the energies must not decrease (" + plainNumber(r.energy) + " after " +
                     plainNumber(material.records.back().energy) + ")",
                 f);
        }
        if (r.c2 < 0 || r.c3 < 0 || r.c4 < 0) {
            fail(which + "a partial coefficient is negative",
                 facts(Cause::NegativePartial, Field::None, 0, k));
        }
        // Grouped as c4 + (c3 + c2), exactly as `materialTable` forms column 0, so the value
        // checked here is the one later interpolated; `isfinite` also catches a product that
        // overflows.
        const double mu = material.density * (r.c4 + (r.c3 + r.c2));
        if (!(mu > 0 && std::isfinite(mu))) {
            fail(which + "the summed coefficient must be positive",
                 facts(Cause::SumNotPositive, Field::None, 0, k));
        }
        material.records.push_back(r);
    }
    // The channel grids run from 0.001 to 0.15 MeV; interpolation needs records around both ends.
    if (material.records.front().energy > 0.001) {
        throw CalcError(
            ErrorKind::MaterialFormat, name, 0,
            "the first energy must be at most 0.001 MeV (1 keV), not " +
                plainNumber(material.records.front().energy),
            facts(Cause::FirstEnergyHigh, Field::RecordEnergy, material.records.front().energy, 0));
    }
    if (!(material.records.back().energy > 0.15)) {
        throw CalcError(
            ErrorKind::MaterialFormat, name, 0,
            "the last energy must be above 0.15 MeV (150 keV), not " +
                plainNumber(material.records.back().energy),
            facts(Cause::LastEnergyLow, Field::RecordEnergy, material.records.back().energy, 0));
    }
    return material;
}

} // namespace

MaterialFile readMaterialFile(const std::filesystem::path &path)
{
    FieldReader reader(path, ErrorKind::MaterialMissing, ErrorKind::MaterialFormat);
    return readMaterial(reader);
}

MaterialFile parseMaterialFile(std::string name, std::string_view text)
{
    FieldReader reader(std::move(name), text, ErrorKind::MaterialFormat);
    return readMaterial(reader);
}

namespace {

/// Log-log interpolation of the summed coefficient at energy E (MeV) over rows 1..n of
/// `table`: row j - 1 is the last row whose energy does not exceed E (so at a doubly listed edge
/// the value above the edge is taken).
double interpolate(const MaterialTable &table, int n, double E)
{
    const auto &mu = table[0];
    const auto &energy = table[1];
    int j = 1;
    // Linear scan that stops at the first row whose energy exceeds E. With rows 1..3 at 0.001,
    // 0.01, 0.1 MeV and E = 0.05, j runs 1, 2, 3 and stops, so a = 2 and b = 3. Because a checked
    // file's first energy is at most 0.001 MeV, E of 0.001 or more never leaves a at the zero row
    // 0.
    while (j <= n && E >= energy[static_cast<std::size_t>(j)]) {
        ++j;
    }
    if (j > n) {
        j = n; // not reached for a checked file: its last energy lies above every channel
    }
    const auto a = static_cast<std::size_t>(j - 1);
    const auto b = static_cast<std::size_t>(j);
    const double span = std::log(energy[b]) - std::log(energy[a]);
    if (!(span > 0)) {
        // Two energies so close that their logarithms are equal: E lies between them, so the
        // fraction is 0 (and 0 / 0 would give NaN).
        return mu[a];
    }
    // The fraction (ln E - ln E_a) / span times the log-coefficient difference; all coefficients
    // of a checked file are positive, so every logarithm is finite.
    const double lnMu = std::log(mu[a]) + (std::log(E) - std::log(energy[a])) / span *
                                              (std::log(mu[b]) - std::log(mu[a]));
    return std::exp(lnMu);
}

} // namespace

MaterialTable materialTable(const MaterialFile &material)
{
    // Value-initialised, so row 0 and every row past N hold zeros.
    MaterialTable table{};
    const int count = static_cast<int>(material.records.size());
    for (int k = 1; k <= count; ++k) {
        const MaterialRecord &r = material.records[static_cast<std::size_t>(k - 1)];
        const auto row = static_cast<std::size_t>(k);
        table[1][row] = r.energy;
        table[2][row] = r.c2;
        table[3][row] = r.c3;
        table[4][row] = r.c4;
        table[0][row] = material.density * (r.c4 + (r.c3 + r.c2));
    }
    return table;
}

void interpolateFilterCoefficients(const MaterialFile &material, ChannelWidth grid,
                                   ChannelArray &filterMu)
{
    const int count = static_cast<int>(material.records.size());
    const MaterialTable table = materialTable(material);

    // The grid of the width in force from its 1 keV channel up; the channels below 1 keV (under
    // the files' first energy, 0.001 MeV) take the value at 1 keV. The energy is the width times
    // 0.001 i, formed in that order so that the 1 keV channel is exactly 0.001 MeV.
    const WidthFacts &facts = widthFacts(grid);
    const int first = facts.channelsPerKeV;
    for (int i = first; i <= facts.channelCount; ++i) {
        filterMu[static_cast<std::size_t>(i)] =
            interpolate(table, count, facts.keVPerChannel * (0.001 * i));
    }
    // Must run after the loop above, as it copies the value already set at the 1 keV channel into
    // channels 1 .. first - 1; index 0 is not touched.
    for (int i = 1; i < first; ++i) {
        filterMu[static_cast<std::size_t>(i)] = filterMu[static_cast<std::size_t>(first)];
    }
}

int addMaterialFilter(CalcState &state, const MaterialFile &material, double thicknessMm)
{
    // Checked before any change, so a refused call leaves the state as it was; it is a caller
    // error, hence `logic_error` and not `CalcError`.
    if (state.ExtraFilterCount < 0 || state.ExtraFilterCount >= kMaxFilters) {
        throw std::logic_error("no free material filter");
    }
    // Filter slots are 1-based: slot n is the old count plus one. `MaterialName` is overwritten,
    // so it holds the title of the material added last.
    const int n = state.ExtraFilterCount + 1;
    state.ExtraFilterCount = n;
    state.MaterialName = material.title;
    interpolateFilterCoefficients(material, state.ChannelWidthMode,
                                  state.FilterMu[static_cast<std::size_t>(n)]);
    state.FilterThickness[static_cast<std::size_t>(n)] = cmFromMm(thicknessMm);
    return n;
}

std::string filterThicknessText(const CalcState &state, int n)
{
    // Converts the stored cm back to mm for display.
    return plainNumber(mmFromCm(state.FilterThickness[static_cast<std::size_t>(n)])) + "mm";
}

} // namespace calc
