#include "batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "attenuationtable.h"
#include "beamquality.h"
#include "calcerror.h"
#include "conditions.h"
#include "datalookup.h"
#include "inputs.h"
#include "materialfile.h"
#include "montecarlo.h"
#include "output.h"
#include "spectrumcalc.h"
#include "targethvl.h"
#include "workerpool.h"

namespace cli {

namespace {

/// Everything the conditions read from files, read once.
struct SharedInputs
{
    std::map<calc::ChannelWidth, calc::AttenuationColumns> tables; ///< by (normalised) width
    MaterialFiles materials;
};

/// The width whose table a calculation of `width` reads, as the calculation normalises it.
calc::ChannelWidth tableWidth(calc::ChannelWidth width)
{
    return calc::widthFacts(width).width;
}

/// Material files first, then tables, as a single run meets them.
SharedInputs readInputs(const std::vector<Options> &conditions)
{
    SharedInputs inputs;
    for (const Options &o : conditions) {
        for (const FilterOption &f : o.filters) {
            const std::filesystem::path path = calc::findMaterialFile(f.file, o.dataDir);
            if (inputs.materials.count(path) == 0) {
                inputs.materials.emplace(path, calc::readMaterialFile(path));
            }
        }
    }
    for (const Options &o : conditions) {
        const calc::ChannelWidth width = tableWidth(o.width);
        if (inputs.tables.count(width) == 0) {
            // The table a single run reads: in --data-dir, else in the data folders.
            inputs.tables.emplace(
                width, calc::readAttenuationTable(calc::attenuationTablePath(width, o.dataDir),
                                                  calc::tableLayout(width)));
        }
    }
    return inputs;
}

/// One calculation of a condition, on a state of its own; `fluence` sees the photon fluence
/// before the quantity conversion.
std::unique_ptr<calc::CalcState> calculate(const Options &o, bool writeResult,
                                           const SharedInputs &inputs,
                                           std::function<void(const calc::CalcState &)> fluence)
{
    // The state is large (several thousand doubles): keep it off the stack.
    auto state = std::make_unique<calc::CalcState>();
    calc::CalcContext context;
    context.dataDir = o.dataDir;
    context.table = &inputs.tables.at(tableWidth(o.width));
    context.writeResultFile = writeResult;
    if (writeResult) {
        context.resultFile = calc::resultFilePath({}, calc::userCacheFolder());
    }
    context.fluence = std::move(fluence);
    calc::calculate(inputsOf(o, inputs.materials), *state, context);
    return state;
}

/// A computed condition: its options (with the aluminium found for a target), its spectrum and
/// the beam quality of its photon fluence.
struct Computed
{
    Options options;
    std::unique_ptr<calc::CalcState> state;
    calc::BeamQuality quality;
};

Computed compute(const Options &o, const SharedInputs &inputs)
{
    Computed c{o, nullptr, {}};
    c.options.targetAlMm = 0; // found below for a target; the probe is the spectrum as given
    for (FilterOption &f : c.options.filters) {
        f.title = inputs.materials.at(calc::findMaterialFile(f.file, o.dataDir)).title;
    }
    const calc::ChannelWidth width = o.width;
    if (o.targetHvl1Mm) {
        // The spectrum as given tells how much aluminium the target needs; the spectrum itself
        // is then computed with that aluminium, as a single run with it would.
        std::vector<double> fluence;
        const auto probe = calculate(c.options, false, inputs, [&](const calc::CalcState &s) {
            fluence.assign(s.Spectrum.begin(), s.Spectrum.end());
        });
        c.options.targetAlMm = targetAluminiumMm(fluence, *probe, width, *o.targetHvl1Mm);
    }
    c.state = calculate(c.options, o.resultFile, inputs, [&](const calc::CalcState &s) {
        c.quality = calc::beamQuality(s.Spectrum, s, width);
    });
    return c;
}

/// The text of a single run.
std::string singleText(const Computed &c)
{
    const Options &o = c.options;
    if (isSourceFormat(o.format)) {
        const SourceHistogram histogram = sourceHistogram(*c.state, o.width);
        return formatSource(o.format, histogram, sourceDescription(o, histogram));
    }
    return formatSpectrum(o, *c.state, c.quality);
}

/// The columns that name a condition in the many-spectra outputs.
std::vector<std::string_view> conditionColumns(const std::vector<Options> &conditions)
{
    std::vector<std::string_view> columns(std::begin(kConditionColumns),
                                          std::end(kConditionColumns));
    // RQR qualities name themselves beside the voltage they set.
    if (std::any_of(conditions.begin(), conditions.end(),
                    [](const Options &o) { return o.rqr != 0; })) {
        columns.insert(columns.begin() + 1, "rqr");
    }
    for (const Options &o : conditions) {
        if (o.targetHvl1Mm) {
            columns.insert(columns.end(), {"target-hvl1", "target_al_mm"});
            break;
        }
    }
    return columns;
}

std::string joined(const std::vector<std::string_view> &columns)
{
    std::string text;
    for (std::string_view column : columns) {
        text += std::string(column) + ",";
    }
    return text;
}

std::string header(const std::vector<Options> &conditions)
{
    const Options &o = conditions.front();
    const std::string columns = joined(conditionColumns(conditions));
    if (o.format == OutputFormat::Quality) {
        std::string keys;
        for (const std::string &key : qualityKeys()) {
            keys += (keys.empty() ? "" : ",") + key;
        }
        return columns + keys + "\n";
    }
    return columns + "energy_keV," + cli::quantityName(o.quantity) + "\n";
}

/// A CSV field as written: in double quotes (a quote doubled) when it holds a comma or a quote,
/// as a file name may.
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

/// The condition's part of the many-spectra output.
std::string manyText(const Computed &c, const std::vector<std::string_view> &columns)
{
    const Options &o = c.options;
    switch (o.format) {
    case OutputFormat::Json: {
        // The single-run object, indented one level as an element of the array.
        const std::string object = formatSpectrum(o, *c.state, c.quality);
        std::string text = "  ";
        for (std::size_t i = 0; i + 1 < object.size(); ++i) {
            text += object[i];
            if (object[i] == '\n') {
                text += "  ";
            }
        }
        return text;
    }
    case OutputFormat::Table:
        return formatSpectrum(o, *c.state, c.quality);
    default:
        break;
    }
    std::string prefix;
    for (std::string_view column : columns) {
        prefix += csvField(conditionField(o, column)) + ",";
    }
    if (o.format == OutputFormat::Quality) {
        std::string values;
        for (const std::string &value : qualityTexts(c.quality)) {
            values += (values.empty() ? "" : ",") + value;
        }
        return prefix + values + "\n";
    }
    // The single-run csv without its header, each row behind the condition columns.
    const std::string single = formatSpectrum(o, *c.state, c.quality);
    std::string text;
    text.reserve(single.size() * 2);
    std::size_t start = single.find('\n') + 1;
    while (start < single.size()) {
        const std::size_t end = single.find('\n', start);
        text += prefix;
        text.append(single, start, end + 1 - start);
        start = end + 1;
    }
    return text;
}

std::string describe(const Options &o)
{
    std::string text;
    for (std::string_view column : kConditionColumns) {
        const std::string field = conditionField(o, column);
        if (!field.empty()) {
            text += (text.empty() ? "" : ", ") + std::string(column) + " " + field;
        }
    }
    if (o.targetHvl1Mm) {
        text += ", target-hvl1 " + conditionField(o, "target-hvl1");
    }
    return text;
}

/// What one condition gave: its text or the error that stopped it.
struct Outcome
{
    std::string text;
    std::exception_ptr error;
};

} // namespace

calc::Inputs inputsOf(const Options &o, const MaterialFiles &materials)
{
    calc::Inputs inputs;
    inputs.tubeVoltage = o.kv;
    inputs.targetAngle = o.angle;
    inputs.inherentFilterAlMm = o.inherentMm;
    inputs.addedFilterAlMm = o.alMm + o.targetAlMm;
    inputs.addedFilterCuMm = o.cuMm;
    inputs.waveform = o.waveform;
    inputs.width = o.width;
    inputs.quantity = o.quantity;
    if (!o.filters.empty()) {
        // The filters as the window sets them: interpolated on the grid of the width.
        auto grid = std::make_unique<calc::CalcState>();
        grid->ChannelWidthMode = o.width;
        for (const FilterOption &f : o.filters) {
            calc::addMaterialFilter(*grid, materials.at(calc::findMaterialFile(f.file, o.dataDir)),
                                    f.thicknessMm);
        }
        inputs.filters = calc::materialFiltersOf(*grid);
    }
    return inputs;
}

std::string runConditions(const std::vector<Options> &conditions, bool many)
{
    const SharedInputs inputs = readInputs(conditions);
    // A source file, or a result file, holds one spectrum: such runs have one condition.
    if (conditions.size() == 1 && (!many || isSourceFormat(conditions.front().format))) {
        return singleText(compute(conditions.front(), inputs));
    }
    const std::vector<std::string_view> columns = conditionColumns(conditions);

    std::vector<Outcome> outcomes(conditions.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&](int) {
        // A condition once taken is computed whatever happens elsewhere, so that every condition
        // before a failed one has its outcome.
        while (!failed) {
            const std::size_t n = next++;
            if (n >= conditions.size()) {
                return;
            }
            try {
                outcomes[n].text = manyText(compute(conditions[n], inputs), columns);
            } catch (...) {
                outcomes[n].error = std::current_exception();
                failed = true;
            }
        }
    };
    calc::WorkerPool::shared().run(calc::WorkerPool::defaultHelpers(), work);

    const OutputFormat format = conditions.front().format;
    std::string text = format == OutputFormat::Json    ? "[\n"
                       : format == OutputFormat::Table ? ""
                                                       : header(conditions);
    for (std::size_t n = 0; n < conditions.size(); ++n) {
        if (outcomes[n].error) {
            try {
                std::rethrow_exception(outcomes[n].error);
            } catch (const calc::CalcError &e) {
                throw calc::CalcError(e.kind(), e.file(), e.line(),
                                      "condition " + std::to_string(n + 1) + " (" +
                                          describe(conditions[n]) + "): " + e.detail());
            }
        }
        if (format == OutputFormat::Json) {
            text += outcomes[n].text + (n + 1 < conditions.size() ? ",\n" : "\n]\n");
        } else if (format == OutputFormat::Table) {
            text += (n > 0 ? "\n" : "") + outcomes[n].text;
        } else {
            text += outcomes[n].text;
        }
    }
    return text;
}

} // namespace cli
