#include "batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "beamquality.h"
#include "calcerror.h"
#include "calculation.h"
#include "datalookup.h"
#include "montecarlo.h"
#include "output.h"
#include "resultfile.h"
#include "workerpool.h"

namespace cli {

namespace {

using report::formatSource;
using report::formatSpectrum;
using report::qualityKeys;
using report::qualityTexts;
using report::sourceDescription;
using report::sourceHistogram;
using report::SourceHistogram;

/// Everything the conditions read from files, read once.
struct SharedInputs
{
    std::map<calc::ChannelWidth, calc::Tables> tables; ///< by (normalised) width
    MaterialFiles materials;

    const calc::Tables &tablesFor(calc::ChannelWidth width) const
    {
        return tables.at(calc::widthFacts(width).width);
    }
};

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
        const calc::ChannelWidth width = calc::widthFacts(o.width).width;
        if (inputs.tables.count(width) == 0) {
            // The table a single run reads: in --data-dir, else in the data folders.
            inputs.tables.emplace(width, calc::loadTables(width, o.dataDir));
        }
    }
    return inputs;
}

/// What a tube output depends on: voltage, angle, waveform, width.
using TubeKey = std::tuple<double, double, calc::Waveform, calc::ChannelWidth>;

TubeKey tubeKey(const Options &o)
{
    return {o.kv, o.angle, o.waveform, calc::widthFacts(o.width).width};
}

/// A computed condition: its options (with the aluminium found for a target), its spectrum and
/// the beam quality of its photon fluence.
struct Computed
{
    Options options;
    calc::Spectrum spectrum;
    calc::BeamQuality quality;
    calc::QuantityValues shown; ///< the quantity the run prints
};

/// Filters `output` for condition `o` (the tube output of its voltage, angle, waveform, width).
std::unique_ptr<Computed> filtered(const Options &o, const calc::TubeOutput &output,
                                   const SharedInputs &inputs)
{
    // Several spectra of 751 channels each: keep them off the stack.
    auto c = std::make_unique<Computed>();
    c->options = o;
    c->options.targetAlMm = 0; // found below for a target; the probe is the spectrum as given
    for (FilterOption &f : c->options.filters) {
        f.title = inputs.materials.at(calc::findMaterialFile(f.file, o.dataDir)).title;
    }
    const calc::Tables &tables = inputs.tablesFor(o.width);
    if (o.targetHvl1Mm) {
        // The spectrum as given tells how much aluminium the target needs; the spectrum itself
        // is then filtered with that aluminium, as a single run with it would be.
        const calc::Spectrum probe =
            calc::filterTubeOutput(output, requestOf(c->options, inputs.materials), tables);
        try {
            c->options.targetAlMm = calc::aluminiumForHvl1(probe, tables, *o.targetHvl1Mm);
        } catch (const calc::CalcError &e) {
            throw calc::CalcError(e.kind(), e.file(), e.line(), "--target-hvl1: " + e.detail());
        }
    }
    c->spectrum = calc::filterTubeOutput(output, requestOf(c->options, inputs.materials), tables);
    c->quality = calc::beamQuality(c->spectrum, tables);
    c->shown = calc::quantityValues(c->spectrum, o.quantity, tables);
    return c;
}

/// The tube output of condition `o`, refused as a single run refuses it.
std::unique_ptr<calc::TubeOutput> tubeOutputOf(const Options &o, const SharedInputs &inputs)
{
    return std::make_unique<calc::TubeOutput>(
        calc::computeTubeOutput(requestOf(o, inputs.materials), inputs.tablesFor(o.width)));
}

/// The text of a single run.
std::string singleText(const Computed &c)
{
    const Options &o = c.options;
    if (isSourceFormat(o.format)) {
        const SourceHistogram histogram = sourceHistogram(c.shown, o.width);
        return formatSource(o.format, histogram, sourceDescription(o, histogram));
    }
    return formatSpectrum(o, o.format, o.quantity, c.shown, c.quality);
}

/// The columns that name a condition in the many-spectra outputs: the condition columns, an RQR
/// quality's beside the voltage it sets, a target's and the aluminium found at the end.
std::vector<const ConditionColumn *> conditionColumns(const ConditionList &conditions)
{
    std::vector<const ConditionColumn *> columns;
    for (const ConditionColumn &column : kConditionColumns) {
        switch (column.group) {
        case ColumnGroup::Condition:
            columns.push_back(&column);
            break;
        case ColumnGroup::Rqr:
            if (conditions.anyRqr()) {
                columns.insert(columns.begin() + 1, &column);
            }
            break;
        case ColumnGroup::Target:
        case ColumnGroup::Found:
            if (conditions.anyTarget()) {
                columns.push_back(&column);
            }
            break;
        }
    }
    return columns;
}

std::string joined(const std::vector<const ConditionColumn *> &columns)
{
    std::string text;
    for (const ConditionColumn *column : columns) {
        text += std::string(column->name) + ",";
    }
    return text;
}

std::string header(const Options &o, const std::vector<const ConditionColumn *> &columns)
{
    const std::string names = joined(columns);
    if (o.format == OutputFormat::Quality) {
        std::string keys;
        for (const std::string &key : qualityKeys()) {
            keys += (keys.empty() ? "" : ",") + key;
        }
        return names + keys + "\n";
    }
    return names + "energy_keV," + cli::quantityName(o.quantity) + "\n";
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
std::string manyText(const Computed &c, const std::vector<const ConditionColumn *> &columns)
{
    const Options &o = c.options;
    switch (o.format) {
    case OutputFormat::Json:
        return report::jsonText(o, o.quantity, c.shown, c.quality, 1);
    case OutputFormat::Table:
        return formatSpectrum(o, o.format, o.quantity, c.shown, c.quality);
    default:
        break;
    }
    std::string prefix;
    for (const ConditionColumn *column : columns) {
        prefix += csvField(column->text(o)) + ",";
    }
    if (o.format == OutputFormat::Quality) {
        std::string values;
        for (const std::string &value : qualityTexts(c.quality)) {
            values += (values.empty() ? "" : ",") + value;
        }
        return prefix + values + "\n";
    }
    return report::csvRows(c.shown, o.width, prefix);
}

std::string describe(const Options &o)
{
    std::string text;
    for (const ConditionColumn &column : kConditionColumns) {
        const std::string field =
            column.group == ColumnGroup::Condition || column.group == ColumnGroup::Target
                ? column.text(o)
                : "";
        if (!field.empty()) {
            text += (text.empty() ? "" : ", ") + std::string(column.name) + " " + field;
        }
    }
    return text;
}

/// Conditions per block: about a quarter of a million output rows, at least 64 and at most
/// 2048 conditions, so that a block's text stays some tens of megabytes.
std::size_t blockSize(const Options &first)
{
    const std::size_t rows = first.format == OutputFormat::Quality
                                 ? 1
                                 : static_cast<std::size_t>(calc::channelCount(first.width));
    return std::clamp<std::size_t>((std::size_t{1} << 18) / rows, 64, 2048);
}

/// Runs `work(k)` for k = 0 .. count - 1 over the worker pool; with one item on the calling
/// thread alone (a tube output then spreads its own channels over the pool).
template <typename Work> void forEach(std::size_t count, const Work &work)
{
    if (count == 1) {
        work(0);
        return;
    }
    std::atomic<std::size_t> next{0};
    calc::WorkerPool::shared().run(calc::WorkerPool::defaultHelpers(), [&](int) {
        for (std::size_t k = next++; k < count; k = next++) {
            work(k);
        }
    });
}

/// The many-conditions run: blocks computed over the pool, written in order.
class BlockRun final
{
public:
    BlockRun(const ConditionList &conditions, const SharedInputs &inputs, Output &out,
             Progress *progress)
        : m_conditions(conditions)
        , m_inputs(inputs)
        , m_out(out)
        , m_progress(progress)
        , m_first(conditions.at(0))
        , m_columns(conditionColumns(conditions))
    {}

    void run()
    {
        const std::size_t total = m_conditions.size();
        const std::size_t block = blockSize(m_first);
        for (std::size_t from = 0; from < total; from += block) {
            runBlock(from, std::min(total, from + block));
            if (m_progress != nullptr) {
                m_progress->update(std::min(total, from + block), total);
            }
        }
    }

private:
    /// What one condition gave: its text or the error that stopped it.
    struct Outcome
    {
        std::string text;
        std::exception_ptr error;
    };

    void runBlock(std::size_t from, std::size_t to)
    {
        std::vector<Options> block;
        block.reserve(to - from);
        for (std::size_t n = from; n < to; ++n) {
            block.push_back(m_conditions.at(n));
        }
        computeTubeOutputs(block);

        std::vector<Outcome> outcomes(block.size());
        std::atomic<bool> failed{false};
        forEach(block.size(), [&](std::size_t k) {
            // A condition once taken is computed whatever happens elsewhere, so that every
            // condition before a failed one has its outcome.
            if (failed) {
                return;
            }
            try {
                const Options &o = block[k];
                const auto found = m_outputs.find(tubeKey(o));
                if (found->second.error) {
                    std::rethrow_exception(found->second.error);
                }
                outcomes[k].text =
                    manyText(*filtered(o, *found->second.output, m_inputs), m_columns);
            } catch (...) {
                outcomes[k].error = std::current_exception();
                failed = true;
            }
        });

        std::string text;
        for (std::size_t k = 0; k < block.size(); ++k) {
            const std::size_t n = from + k;
            if (outcomes[k].error) {
                m_out.write(text);
                try {
                    std::rethrow_exception(outcomes[k].error);
                } catch (const calc::CalcError &e) {
                    throw calc::CalcError(e.kind(), e.file(), e.line(),
                                          "condition " + std::to_string(n + 1) + " (" +
                                              describe(block[k]) + "): " + e.detail());
                }
            }
            text += opening(n) + outcomes[k].text + closing(n);
        }
        m_out.write(text);
    }

    /// Computes the tube outputs the block needs that the previous block did not have; the
    /// outputs of earlier blocks are let go.
    void computeTubeOutputs(const std::vector<Options> &block)
    {
        std::map<TubeKey, TubeResult> kept;
        std::vector<std::pair<TubeKey, const Options *>> missing;
        for (const Options &o : block) {
            const TubeKey key = tubeKey(o);
            if (kept.count(key) != 0) {
                continue;
            }
            const auto previous = m_outputs.find(key);
            if (previous != m_outputs.end()) {
                kept.emplace(key, std::move(previous->second));
                m_outputs.erase(previous);
            } else {
                kept.emplace(key, TubeResult{});
                missing.emplace_back(key, &o);
            }
        }
        m_outputs = std::move(kept);
        forEach(missing.size(), [&](std::size_t k) {
            TubeResult &result = m_outputs.at(missing[k].first);
            try {
                result.output = tubeOutputOf(*missing[k].second, m_inputs);
            } catch (...) {
                result.error = std::current_exception();
            }
        });
    }

    std::string opening(std::size_t n) const
    {
        if (n != 0) {
            return (m_first.format == OutputFormat::Table) ? "\n" : "";
        }
        switch (m_first.format) {
        case OutputFormat::Json:
            return "[\n";
        case OutputFormat::Table:
            return "";
        default:
            return header(m_first, m_columns);
        }
    }

    std::string closing(std::size_t n) const
    {
        if (m_first.format != OutputFormat::Json) {
            return "";
        }
        return n + 1 < m_conditions.size() ? ",\n" : "\n]\n";
    }

    /// A tube output or the error that refused it.
    struct TubeResult
    {
        std::unique_ptr<calc::TubeOutput> output;
        std::exception_ptr error;
    };

    const ConditionList &m_conditions;
    const SharedInputs &m_inputs;
    Output &m_out;
    Progress *m_progress;
    const Options m_first;
    const std::vector<const ConditionColumn *> m_columns;
    std::map<TubeKey, TubeResult> m_outputs;
};

} // namespace

calc::Request requestOf(const Options &o, const MaterialFiles &materials)
{
    calc::Request request = report::requestOf(o);
    request.addedAlMm = o.alMm + o.targetAlMm;
    for (std::size_t k = 0; k < o.filters.size(); ++k) {
        request.filters[k].material =
            materials.at(calc::findMaterialFile(o.filters[k].file, o.dataDir));
    }
    return request;
}

void runConditions(const ConditionList &conditions, bool many, Output &out, Progress *progress)
{
    const SharedInputs inputs = readInputs(conditions.samples());
    // A source file, or a result file, holds one spectrum: such runs have one condition.
    const Options first = conditions.at(0);
    if (conditions.size() == 1 && (!many || isSourceFormat(first.format))) {
        const auto computed = filtered(first, *tubeOutputOf(first, inputs), inputs);
        if (first.resultFile) {
            calc::writeFileAtomically(calc::resultFilePath({}, calc::userCacheFolder()),
                                      calc::resultFileText(computed->spectrum.fluence,
                                                           computed->spectrum.maximum,
                                                           computed->spectrum.width),
                                      calc::ErrorKind::ResultWrite);
        }
        out.write(singleText(*computed));
        return;
    }
    BlockRun(conditions, inputs, out, progress).run();
}

} // namespace cli
