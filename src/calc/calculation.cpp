/*
 * Turns a request and attenuation tables into a spectrum and the figures drawn from it.
 * `checkRequest` returns the first problem of a request; `refuseUncomputable` turns it into a
 * `CalcError` that carries both text and facts. `computeTubeOutput` gives the unfiltered output.
 * `filterTubeOutput` applies the aluminium, copper and material filters and records the maximum;
 * `computeSpectrum` chains the two. `quantityValues`, `relativeValues` and `beamQuality` read the
 * result. Every step that reads table columns first checks that they were read with the layout of
 * the spectrum's width.
 */
#include "calculation.h"

#include <cmath>
#include <memory>
#include <string>

#include "calcerror.h"
#include "datalookup.h"
#include "filtration.h"
#include "inputs.h"
#include "materialfile.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"

namespace calc {

namespace {

bool finite(double value)
{
    return std::isfinite(value);
}

/// The highest channel of the filtration and quantity loops as a real bound,
/// N = ChannelsPerKeV * kV: the loops run i = 2 .. the largest whole number not above it.
double channelBound(ChannelWidth width, double kv)
{
    // With 5 channels per keV and 80 kV the bound is 400. With 80.3 kV it is 401.5, so the loops
    // run up to 401.
    return channelsPerKeV(width) * kv;
}

// `Filters`, like any value the switch does not return for, gives "the material filters".
const char *fieldWords(RequestField field)
{
    switch (field) {
    case RequestField::Kv:
        return "the tube voltage";
    case RequestField::Angle:
        return "the target angle";
    case RequestField::InherentAl:
        return "the inherent filtration";
    case RequestField::AddedAl:
        return "the added aluminium filter";
    case RequestField::AddedCu:
        return "the added copper filter";
    case RequestField::Filters:
        break;
    case RequestField::FilterThickness:
        return "a material filter thickness";
    }
    return "the material filters";
}

} // namespace

/// What `problem` is, as data for the front ends that word it themselves.
ErrorFacts refusalFacts(const RequestProblem &problem)
{
    // `AngleRange` leaves the cause `Unspecified`, because it is reported as `BadAngle`. For a
    // filter thickness the filter number, counted from 1, goes into `count`.
    ErrorFacts facts;
    switch (problem.field) {
    case RequestField::Kv:
        facts.field = Field::TubeVoltage;
        break;
    case RequestField::Angle:
        facts.field = Field::TargetAngle;
        break;
    case RequestField::InherentAl:
        facts.field = Field::InherentFiltration;
        break;
    case RequestField::AddedAl:
        facts.field = Field::AddedAluminium;
        break;
    case RequestField::AddedCu:
        facts.field = Field::AddedCopper;
        break;
    case RequestField::Filters:
        facts.field = Field::MaterialFilters;
        break;
    case RequestField::FilterThickness:
        facts.field = Field::FilterThickness;
        facts.count = problem.filter;
        break;
    }
    switch (problem.refusal) {
    case Refusal::VoltageRange:
        facts.cause = Cause::VoltageRange;
        break;
    case Refusal::TooManyFilters:
        facts.cause = Cause::TooManyFilters;
        break;
    case Refusal::NotFinite:
        facts.cause = Cause::InputNotFinite;
        break;
    case Refusal::AngleRange:
        break; // an error of its own kind, worded without a detail
    case Refusal::NegativeThickness:
        facts.cause = Cause::NegativeThickness;
        break;
    }
    return facts;
}

void refuseUncomputable(const Request &request)
{
    if (const std::optional<RequestProblem> problem = checkRequest(request)) {
        // Only an angle out of range gets its own kind; every other problem is `BadInput`.
        throw CalcError(problem->refusal == Refusal::AngleRange ? ErrorKind::BadAngle
                                                                : ErrorKind::BadInput,
                        "", 0, refusalText(*problem), refusalFacts(*problem));
    }
}

namespace {

// Throws when the columns were not read with this width's layout. The message names the file
// actually read (empty if none) and the file and row count the width expects.
void requireWidth(const Tables &tables, ChannelWidth width)
{
    if (!readWithLayout(tables.columns, tableLayout(width))) {
        const TableLayout layout = tableLayout(width);
        const char *readName = tables.columns.layout.fileName;
        throw CalcError(ErrorKind::BadInput, readName != nullptr ? readName : "", 0,
                        "the attenuation table given was not read as the " +
                            std::string(widthFacts(width).caption) + " table (" + layout.fileName +
                            ", " + std::to_string(layout.records) + " rows)");
    }
}

} // namespace

// The English wording of each refusal; `NegativeThickness` falls out of the switch to the last
// line.
std::string refusalText(const RequestProblem &problem)
{
    switch (problem.refusal) {
    case Refusal::VoltageRange:
        return "the tube voltage must be from 30 to 150 kV";
    case Refusal::TooManyFilters:
        return "at most three material filters can be set";
    case Refusal::NotFinite:
        return std::string(fieldWords(problem.field)) + " is not a finite number";
    case Refusal::AngleRange:
        return "the target angle must lie strictly between 0 and 90 degrees (its cotangent must "
               "be positive)";
    case Refusal::NegativeThickness:
        break;
    }
    return "a thickness must be 0 mm or more";
}

// The first problem in this order is returned: voltage range (which also catches NaN), number of
// filters, then finiteness of the angle, of the three thicknesses and of each filter, then the
// angle range, then negative thicknesses. So a NaN filter thickness is reported before an angle of
// 95 degrees.
std::optional<RequestProblem> checkRequest(const Request &request)
{
    if (!(request.kv >= 30 && request.kv <= 150)) {
        return RequestProblem{Refusal::VoltageRange, RequestField::Kv};
    }
    if (request.filters.size() > static_cast<std::size_t>(kMaxFilters)) {
        return RequestProblem{Refusal::TooManyFilters, RequestField::Filters};
    }
    const std::pair<double, RequestField> thicknesses[] = {
        {request.inherentAlMm, RequestField::InherentAl},
        {request.addedAlMm, RequestField::AddedAl},
        {request.addedCuMm, RequestField::AddedCu},
    };
    if (!finite(request.angleDeg)) {
        return RequestProblem{Refusal::NotFinite, RequestField::Angle};
    }
    for (const auto &[mm, field] : thicknesses) {
        if (!finite(mm)) {
            return RequestProblem{Refusal::NotFinite, field};
        }
    }
    for (std::size_t k = 0; k < request.filters.size(); ++k) {
        if (!finite(request.filters[k].mm)) {
            return RequestProblem{Refusal::NotFinite, RequestField::FilterThickness,
                                  static_cast<int>(k + 1)};
        }
    }
    // The anode face makes an angle strictly between 0 and 90 degrees with the beam; the rounded
    // pi of `targetCotangent` leaves 90 degrees itself a tiny positive cotangent, so the angle is
    // checked, not only its cotangent.
    const double cot = targetCotangent(request.angleDeg);
    // This test also refuses an infinite or NaN cotangent.
    if (!(request.angleDeg > 0 && request.angleDeg < 90 && cot > 0 && finite(cot))) {
        return RequestProblem{Refusal::AngleRange, RequestField::Angle};
    }
    for (const auto &[mm, field] : thicknesses) {
        if (mm < 0) {
            return RequestProblem{Refusal::NegativeThickness, field};
        }
    }
    for (std::size_t k = 0; k < request.filters.size(); ++k) {
        if (request.filters[k].mm < 0) {
            return RequestProblem{Refusal::NegativeThickness, RequestField::FilterThickness,
                                  static_cast<int>(k + 1)};
        }
    }
    return std::nullopt;
}

// An empty data folder lets `findDataFile` look up the width's table, passing it `TableMissing` as
// the kind of error; the path returned is absolute either way.
std::filesystem::path attenuationTablePath(ChannelWidth width, const std::filesystem::path &dataDir)
{
    const char *name = tableLayout(width).fileName;
    return std::filesystem::absolute(dataDir.empty() ? findDataFile(name, ErrorKind::TableMissing)
                                                     : dataDir / name);
}

Tables loadTables(ChannelWidth width, const std::filesystem::path &dataDir)
{
    // The width is first mapped to the one its facts name, so the path and the layout describe the
    // same table.
    const ChannelWidth normalised = widthFacts(width).width;
    return {normalised, readAttenuationTable(attenuationTablePath(normalised, dataDir),
                                             tableLayout(normalised))};
}

Tables tablesOf(ChannelWidth width, AttenuationColumns columns)
{
    Tables tables{widthFacts(width).width, std::move(columns)};
    // Columns that come from elsewhere are checked against the width before they are used.
    requireWidth(tables, tables.width);
    return tables;
}

TubeOutput computeTubeOutput(const Request &request, const Tables &tables)
{
    refuseUncomputable(request);
    // The request's width is mapped the same way as in `loadTables`, so the check and the sums use
    // one layout.
    const ChannelWidth width = widthFacts(request.width).width;
    requireWidth(tables, width);
    // The sums read the tables' tungsten column in place: the reader leaves every channel
    // outside 1 .. records at 0, as a fresh record held them.
    TubeOutputChannels channels;
    computeTubeOutput({request.kv, request.waveform, width, targetCotangent(request.angleDeg),
                       tables.columns.tungsten},
                      channels);
    TubeOutput output;
    output.width = width;
    output.kv = request.kv;
    output.energy = channels.energy;
    output.stepSpectrum = channels.stepSpectrum;
    return output;
}

Spectrum filterTubeOutput(const TubeOutput &output, const Request &request, const Tables &tables)
{
    const ChannelWidth width = output.width;
    requireWidth(tables, width);
    Spectrum spectrum;
    spectrum.width = width;
    spectrum.kv = output.kv;
    // The fluence starts as a copy of the unfiltered output and is filtered in place.
    spectrum.fluence = output.energy;
    spectrum.stepSpectrum = output.stepSpectrum;

    // The material filters as the window keeps them: rows 1 .. 3, each on the grid it was set on.
    auto filterMu = std::make_unique<std::array<ChannelArray, kMaxFilters + 1>>();
    std::array<double, kMaxFilters + 1> filterCm{};
    // Filter k of the request fills row k + 1, and no more than three rows are filled.
    for (std::size_t k = 0; k < request.filters.size() && k < kMaxFilters; ++k) {
        const FilterRequest &f = request.filters[k];
        interpolateFilterCoefficients(f.material, f.gridWidth, (*filterMu)[k + 1]);
        filterCm[k + 1] = cmFromMm(f.mm);
    }
    const double bound = channelBound(width, output.kv);
    // Inherent and added aluminium act as one aluminium thickness in cm.
    filterChannels(spectrum.fluence, bound, channelWidth(width),
                   {tables.columns.aluminium, tables.columns.copper,
                    cmFromMm(request.inherentAlMm) + cmFromMm(request.addedAlMm),
                    cmFromMm(request.addedCuMm), static_cast<int>(request.filters.size()),
                    *filterMu, filterCm});
    const double maximum = channelMaximum(spectrum.fluence, bound);
    // A maximum of 0 means the filters left nothing, and a non-finite one means the values grew
    // beyond a double; both stop here before `maximum` is set.
    if (maximum == 0) {
        throw CalcError(ErrorKind::AllFiltered, "", 0,
                        "the filters absorb the whole spectrum: every channel is 0");
    }
    if (!std::isfinite(maximum)) {
        throw CalcError(ErrorKind::Overflow, "", 0,
                        "the spectrum is not finite (a negative thickness too large?)");
    }
    spectrum.maximum = maximum;
    return spectrum;
}

Spectrum computeSpectrum(const Request &request, const Tables &tables)
{
    return filterTubeOutput(computeTubeOutput(request, tables), request, tables);
}

// Starts from the fluence and its maximum. Exposure scales channel i by E_i times the air
// coefficient, and energy fluence by E_i alone (width 0.5 and i = 100 give 50 keV); any other
// quantity returns the fluence unchanged. Channel 1 and the channels above the bound are never
// scaled.
QuantityValues quantityValues(const Spectrum &spectrum, Quantity quantity, const Tables &tables)
{
    QuantityValues q{spectrum.fluence, spectrum.maximum};
    const ChannelWidth width = spectrum.width;
    const double w = channelWidth(width);
    const double bound = channelBound(width, spectrum.kv);
    if (quantity == Quantity::Exposure) {
        for (int i = 2; i <= bound; ++i) {
            const auto k = static_cast<std::size_t>(i);
            q.values[k] = i * w * (tables.columns.air[k] * q.values[k]);
        }
        q.maximum = channelMaximum(q.values, bound);
    } else if (quantity == Quantity::EnergyFluence) {
        for (int i = 2; i <= bound; ++i) {
            const auto k = static_cast<std::size_t>(i);
            q.values[k] = i * w * q.values[k];
        }
        q.maximum = channelMaximum(q.values, bound);
    }
    return q;
}

// Element i - 1 holds channel i divided by the maximum. There is one element per channel of the
// width (750, 300 or 150), whatever the tube voltage.
std::vector<double> relativeValues(const QuantityValues &quantity, ChannelWidth width)
{
    const int count = channelCount(width);
    std::vector<double> values(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        values[static_cast<std::size_t>(i - 1)] =
            quantity.values[static_cast<std::size_t>(i)] / quantity.maximum;
    }
    return values;
}

// Passes every channel of the width, not only those up to the voltage bound, together with the
// aluminium, copper and air columns.
BeamQuality beamQuality(const Spectrum &spectrum, const Tables &tables)
{
    return beamQuality(spectrum.fluence, tables.columns.aluminium, tables.columns.copper,
                       tables.columns.air, channelCount(spectrum.width),
                       channelWidth(spectrum.width));
}

} // namespace calc
