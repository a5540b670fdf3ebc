/*
 * Produces the output of a run about one measured spectrum: the spectrum shown alone on a channel
 * grid, compared with a computed spectrum, or fitted by one. `measuredRunOf` checks the
 * measured-spectrum options against the parsed conditions and builds a `MeasuredRun`, and
 * `runMeasured` then chooses `fitText`, `compareText` or `measuredText`. Each of these starts from
 * `readMeasured`, which reads the file, loads the width's tables, rebins the counts and takes
 * their beam quality. Measured and computed values are indexed by channel number, so channel i
 * sits at index i in both, and the loops run from channel 1. `addMeasuredOptions` and
 * `measuredHelp` supply the options and their help text.
 */
#include "measured.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "attenuationtable.h"
#include "batch.h"
#include "calcerror.h"
#include "calculation.h"
#include "datalookup.h"
#include "inputs.h"
#include "numberformat.h"
#include "output.h"
#include "spectrumgrid.h"
#include "sweep.h"
#include "usageerror.h"

namespace cli {

namespace {

using report::qualityKeys;
using report::qualityTexts;

// The value in up to 17 significant digits, which is enough for any double to read back unchanged;
// `to_chars` writes no terminating zero, so the string is built from the written range only.
std::string fullPrecision(double value)
{
    // 40 characters hold the longest 17-digit general form, sign and exponent included.
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

/// The key of a fit parameter's value in the outputs.
std::string keyOf(calc::FitParameter parameter)
{
    return std::string(calc::fitParameterFacts(parameter).outputKey);
}

/// The parameter names --fit-params takes, as its error message lists them: "al, kv or inherent".
std::string parameterNames()
{
    std::string text;
    // The first name gets no separator, the last gets " or " and the others ", "; a single
    // parameter gives just its name.
    for (std::size_t k = 0; k < calc::kFitParameters.size(); ++k) {
        text += std::string(k == 0                                 ? ""
                            : k + 1 == calc::kFitParameters.size() ? " or "
                                                                   : ", ") +
                std::string(calc::kFitParameters[k].name);
    }
    return text;
}

/// The beam-quality figures as json values, in the order of `qualityKeys`.
nlohmann::ordered_json qualityJson(const calc::BeamQuality &quality)
{
    // Each figure's text is parsed as json, so a number becomes a json number and any other text
    // stays a non-number value, which `compareText` tests with `is_number`.
    nlohmann::ordered_json figures = nlohmann::ordered_json::object();
    const std::vector<std::string> keys = qualityKeys();
    const std::vector<std::string> texts = qualityTexts(quality);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // `parse` throws on text that is not valid json, so every text `qualityTexts` returns must
        // be a json literal.
        figures[keys[k]] = nlohmann::ordered_json::parse(texts[k]);
    }
    return figures;
}

// The energy of channel i is i times the channel width, with one decimal: at a 0.5 keV width,
// channel 3 prints "1.5".
std::string energyText(int i, calc::ChannelWidth width)
{
    return calc::formatPattern(i * calc::channelWidth(width), "0.0");
}

/// The measured spectrum read and put on the grid of the condition's width, with its table.
struct Measured
{
    calc::MeasuredSpectrum spectrum;
    // Channel i at index i; `below` and `above` count what fell outside the grid, and
    // `firstCovered`..`lastCovered` are the channels the file reaches (0 for none, as
    // `compareText` reads it).
    calc::GridSpectrum grid;
    calc::Tables tables;
    calc::BeamQuality quality;
};

Measured readMeasured(const MeasuredRun &run, const Options &o)
{
    Measured m;
    m.spectrum = calc::readMeasuredSpectrum(run.file, run.read);
    // The tables depend on the width only; the quality below needs their columns, so they are
    // loaded before it.
    m.tables = calc::loadTables(o.width, o.dataDir);
    m.grid = calc::rebin(m.spectrum, o.width);
    m.quality = calc::gridBeamQuality(m.grid, m.tables.columns);
    return m;
}

nlohmann::ordered_json fileJson(const MeasuredRun &run, const Measured &m)
{
    // The total is taken over the file's own counts, before rebinning, so it includes the counts
    // the grid leaves out.
    double total = 0;
    for (double c : m.spectrum.counts) {
        total += c;
    }
    nlohmann::ordered_json file;
    file["file"] = run.file.string();
    file["format"] = m.spectrum.format;
    file["description"] = m.spectrum.description;
    file["start_time"] = m.spectrum.startTime;
    // A time the file does not give is written as json null.
    file["live_time_s"] = m.spectrum.liveTimeS ? nlohmann::ordered_json(*m.spectrum.liveTimeS)
                                               : nlohmann::ordered_json();
    file["real_time_s"] = m.spectrum.realTimeS ? nlohmann::ordered_json(*m.spectrum.realTimeS)
                                               : nlohmann::ordered_json();
    file["total_counts"] = total;
    file["counts_outside_grid"] = m.grid.below + m.grid.above;
    return file;
}

// The quality format: one "key,value" line per figure, with no header.
std::string qualityLines(const calc::BeamQuality &quality)
{
    std::string text;
    const std::vector<std::string> keys = qualityKeys();
    const std::vector<std::string> texts = qualityTexts(quality);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        text += keys[k] + "," + texts[k] + "\n";
    }
    return text;
}

std::string measuredText(const MeasuredRun &run, const Options &o)
{
    const Measured m = readMeasured(run, o);
    // Values relative to the largest value of the chosen quantity on the grid.
    const std::vector<double> values =
        calc::relativeToMaximum(calc::quantityOf(m.grid, o.quantity, m.tables.columns));
    const int count = calc::channelCount(o.width);
    // Compare and fit runs never reach here (`runMeasured` sends them elsewhere), and source
    // formats are refused by `measuredRunOf`; every format not listed falls through to csv.
    switch (o.format) {
    case OutputFormat::Quality:
        return qualityLines(m.quality);
    case OutputFormat::Json: {
        nlohmann::ordered_json doc;
        doc["measured"] = fileJson(run, m);
        doc["inputs"] = {{"channel_width_keV", calc::channelWidth(o.width)},
                         {"quantity", cli::quantityName(o.quantity)}};
        nlohmann::ordered_json energies = nlohmann::ordered_json::array();
        nlohmann::ordered_json shown = nlohmann::ordered_json::array();
        // Channels 1..count; index 0 of `values` is skipped.
        for (int i = 1; i <= count; ++i) {
            energies.push_back(i * calc::channelWidth(o.width));
            shown.push_back(values[static_cast<std::size_t>(i)]);
        }
        doc["energies_keV"] = energies;
        doc["values"] = shown;
        doc["quality"] = qualityJson(m.quality);
        return doc.dump(2) + "\n";
    }
    case OutputFormat::Table: {
        const nlohmann::ordered_json file = fileJson(run, m);
        std::string text =
            "# measured spectrum " + run.file.string() + " (" + m.spectrum.format + ")" +
            (m.spectrum.description.empty() ? "" : ": " + m.spectrum.description) + "\n";
        text += "# total counts " + calc::plainNumber(file["total_counts"].get<double>()) +
                ", outside the grid " +
                calc::plainNumber(file["counts_outside_grid"].get<double>()) + "\n";
        text += "# not corrected for dead time, pile-up or the detector's response\n";
        text += "# beam quality:\n";
        const std::vector<std::string> keys = qualityKeys();
        const std::vector<std::string> texts = qualityTexts(m.quality);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            text += "#   " + keys[k] + " " + texts[k] + "\n";
        }
        // `snprintf` cuts a row longer than the buffer; energies are right-aligned in 10
        // characters.
        char line[120];
        std::snprintf(line, sizeof line, "%10s  %s (relative to its maximum)\n", "E (keV)",
                      cli::quantityName(o.quantity).c_str());
        text += line;
        for (int i = 1; i <= count; ++i) {
            std::snprintf(
                line, sizeof line, "%10s  %s\n", energyText(i, o.width).c_str(),
                calc::formatPattern(values[static_cast<std::size_t>(i)], "0.00000").c_str());
            text += line;
        }
        return text;
    }
    default:
        break;
    }
    // Csv: energy with one decimal, value at full precision.
    std::string text = "energy_keV," + cli::quantityName(o.quantity) + "\n";
    for (int i = 1; i <= count; ++i) {
        text += energyText(i, o.width) + "," + fullPrecision(values[static_cast<std::size_t>(i)]) +
                "\n";
    }
    return text;
}

/// The computed spectrum of `o` (relative to its maximum) and its beam quality.
struct Computed
{
    // Relative values with channel i at index i, as on the measured grid.
    std::vector<double> values;
    calc::BeamQuality quality;
};

Computed computeCondition(const Options &o, const calc::Tables &tables)
{
    MaterialFiles materials;
    // Materials are keyed by the path found in the data folder; a file named by two filters is
    // read each time and the map keeps the first.
    for (const FilterOption &f : o.filters) {
        const auto path = calc::findMaterialFile(f.file, o.dataDir);
        materials.emplace(path, calc::readMaterialFile(path));
    }
    const calc::Spectrum spectrum = calc::computeSpectrum(requestOf(o, materials), tables);
    Computed c;
    c.quality = calc::beamQuality(spectrum, tables);
    // Channel i at index i, as the measured spectrum's grid.
    c.values = calc::relativeValues(calc::quantityValues(spectrum, o.quantity, tables), o.width);
    // The computed values start at channel 1, so a leading zero moves channel i to index i and
    // lines them up with `m.grid`.
    c.values.insert(c.values.begin(), 0.0);
    return c;
}

// The measured spectrum is scaled to the computed one's area over the shared channels, then
// compared channel by channel and figure by figure.
std::string compareText(const MeasuredRun &run, const Options &o)
{
    const Measured m = readMeasured(run, o);
    const Computed c = computeCondition(o, m.tables);
    const std::vector<double> measured = calc::quantityOf(m.grid, o.quantity, m.tables.columns);
    // The channels both cover: the measurement's, up to the computed spectrum's last channel.
    const int first = m.grid.firstCovered;
    // The computed spectrum ends at the voltage: at 80 kV and 2 channels per keV the last possible
    // channel is floor(160) = 160, whatever the file covers beyond it.
    const int last = std::min(m.grid.lastCovered,
                              static_cast<int>(std::floor(calc::channelsPerKeV(o.width) * o.kv)));
    // `firstCovered` of 0 means the file reaches no channel; this check also guarantees at least
    // one channel for the rms division below.
    if (first == 0 || last < first) {
        throw calc::CalcError(calc::ErrorKind::BadInput, run.file.string(), 0,
                              "the measured and the computed spectrum share no channel");
    }
    double areaMeasured = 0, areaComputed = 0;
    for (int i = first; i <= last; ++i) {
        areaMeasured += measured[static_cast<std::size_t>(i)];
        areaComputed += c.values[static_cast<std::size_t>(i)];
    }
    // Measured counts of zero area give scale 0, so the measured column shows zeros rather than
    // dividing by zero.
    const double scale = areaMeasured > 0 ? areaComputed / areaMeasured : 0;
    std::string text = "energy_keV,measured,computed,difference\n";
    double squares = 0;
    for (int i = first; i <= last; ++i) {
        const double mv = scale * measured[static_cast<std::size_t>(i)];
        const double cv = c.values[static_cast<std::size_t>(i)];
        squares += (mv - cv) * (mv - cv);
        text += energyText(i, o.width) + "," + fullPrecision(mv) + "," + fullPrecision(cv) + "," +
                fullPrecision(mv - cv) + "\n";
    }
    text += "\nfigure,measured,computed,difference\n";
    const std::vector<std::string> keys = qualityKeys();
    const auto mq = qualityJson(m.quality);
    const auto cq = qualityJson(c.quality);
    const std::vector<std::string> mt = qualityTexts(m.quality);
    const std::vector<std::string> ct = qualityTexts(c.quality);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // A difference is printed only when both figures are numbers; otherwise it is "null".
        const bool both = mq[keys[k]].is_number() && cq[keys[k]].is_number();
        text += keys[k] + "," + mt[k] + "," + ct[k] + "," +
                (both ? fullPrecision(mq[keys[k]].get<double>() - cq[keys[k]].get<double>())
                      : std::string("null")) +
                "\n";
    }
    // Root mean square over the `last - first + 1` shared channels.
    text += "\nrms_difference," + fullPrecision(std::sqrt(squares / (last - first + 1))) + "\n";
    return text;
}

// Fits the parameters of `run.fitParameters`, starting from the condition's own values, and prints
// them with the fit's figures.
std::string fitText(const MeasuredRun &run, const Options &o)
{
    const Measured m = readMeasured(run, o);
    MaterialFiles materials;
    // Material files are gathered as in `computeCondition`, for the request the fit starts from.
    for (const FilterOption &f : o.filters) {
        const auto path = calc::findMaterialFile(f.file, o.dataDir);
        materials.emplace(path, calc::readMaterialFile(path));
    }
    const calc::SpectrumFit fit =
        calc::fitSpectrum(m.grid, requestOf(o, materials), run.fitParameters, m.tables);
    nlohmann::ordered_json found = nlohmann::ordered_json::object();
    for (const calc::FitValue &v : fit.values) {
        found[keyOf(v.parameter)] = {{"value", v.value},
                                     {"uncertainty", std::isfinite(v.uncertainty)
                                                         ? nlohmann::ordered_json(v.uncertainty)
                                                         : nlohmann::ordered_json()},
                                     {"at_bound", v.atBound}};
    }
    const double w = calc::channelWidth(o.width);
    // Json gives the full record; any other format gets the csv tables below.
    if (o.format == OutputFormat::Json) {
        nlohmann::ordered_json doc;
        doc["measured"] = fileJson(run, m);
        doc["found"] = found;
        // Channel numbers times the channel width give the fitted energy range in keV.
        doc["fit"] = {{"channels_keV", {fit.firstChannel * w, fit.lastChannel * w}},
                      {"scale", fit.scale},
                      {"chi_square", fit.chiSquare},
                      {"degrees_of_freedom", fit.degreesOfFreedom},
                      {"reduced_chi_square", fit.chiSquare / fit.degreesOfFreedom},
                      {"rms_residual", fit.rmsResidual},
                      {"iterations", fit.iterations}};
        doc["quality"] = {{"measured", qualityJson(fit.measured)},
                          {"computed", qualityJson(fit.computed)}};
        return doc.dump(2) + "\n";
    }
    std::string text = "name,value,uncertainty\n";
    for (const calc::FitValue &v : fit.values) {
        text += keyOf(v.parameter) + "," + fullPrecision(v.value) + "," +
                (std::isfinite(v.uncertainty) ? fullPrecision(v.uncertainty) : "null") + "\n";
    }
    text += "\nname,value\n";
    text += "first_channel_keV," + fullPrecision(fit.firstChannel * w) + "\n";
    text += "last_channel_keV," + fullPrecision(fit.lastChannel * w) + "\n";
    text += "chi_square," + fullPrecision(fit.chiSquare) + "\n";
    text += "degrees_of_freedom," + std::to_string(fit.degreesOfFreedom) + "\n";
    text += "rms_residual," + fullPrecision(fit.rmsResidual) + "\n";
    text += "\nfigure,measured,computed\n";
    const std::vector<std::string> keys = qualityKeys();
    const std::vector<std::string> mt = qualityTexts(fit.measured);
    const std::vector<std::string> ct = qualityTexts(fit.computed);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        text += keys[k] + "," + mt[k] + "," + ct[k] + "\n";
    }
    return text;
}

} // namespace

// Binds the measured-spectrum options to `texts`; `measuredRunOf` checks them once all the options
// are parsed.
void addMeasuredOptions(CLI::App &app, MeasuredTexts &texts)
{
    app.add_option(
        "--measured", texts.file,
        "Measured spectrum FILE (Amptek .mca, ORTEC/IAEA .Spe, or text columns of "
        "energy and counts such as kestrane-calc's own csv): printed on the --width grid "
        "in the chosen --format (see below)");
    app.add_option("--calibration", texts.calibration,
                   "OFFSET,GAIN: the energy of channel ch is OFFSET + GAIN * ch (replaces the "
                   "file's calibration)");
    // Only the three names pass; `capture_default_str` shows the value `texts` starts with in
    // --help.
    app.add_option("--energy-unit", texts.energyUnit,
                   "Unit of the file's energies or of --calibration: keV, eV, or auto (eV when "
                   "the highest energy is above 1000)")
        ->check(CLI::IsMember({"auto", "keV", "eV"}))
        ->capture_default_str();
    app.add_option("--fit", texts.fitFile,
                   "Measured spectrum FILE to fit the conditions to (see below)");
    app.add_option("--fit-params", texts.fitParams,
                   "What --fit finds, comma separated: al (added aluminium) or inherent (inherent "
                   "filtration), and optionally kv")
        ->capture_default_str();
}

// Help text for the measured options, starting with a blank line.
std::string measuredHelp()
{
    return "\n"
           "Measured spectra (--measured FILE): the file's counts are shared among the channels\n"
           "of --width by the overlap of their energy intervals (counts conserved) and shown\n"
           "like a computed spectrum: csv and table relative to the maximum of --quantity, json\n"
           "with \"measured\" (file, times, counts) and \"quality\", quality the figures of its\n"
           "photon fluence. Dead time, pile-up and the detector's response are not corrected.\n"
           "A file without a calibration needs --calibration. --format compare computes the\n"
           "spectrum of the usual options and prints, over the channels both cover, both\n"
           "spectra normalised to the same area and their difference per channel, then each\n"
           "beam-quality figure of both and their difference, then the root-mean-square\n"
           "difference. --fit FILE finds the values --fit-params names (from the options as the\n"
           "start) that bring the computed photon fluence closest to the measured counts:\n"
           "least squares over the channels the file covers with a free scale and Poisson\n"
           "weights; each value with its uncertainty from the fit, the residual and both beam\n"
           "qualities. Example:\n"
           "  kestrane-calc --fit tube.mca --fit-params al,kv --kv 80 --format json\n";
}

// Checks the measured-spectrum options against condition 0 and the number of conditions, and
// returns the run, or nullopt when neither --measured nor --fit is given.
std::optional<MeasuredRun> measuredRunOf(const MeasuredTexts &texts,
                                         const ConditionList &conditions)
{
    // Condition 0 is always read, so `conditions` must hold at least one condition.
    const Options o = conditions.at(0);
    if (texts.file.empty() && texts.fitFile.empty()) {
        if (o.format == OutputFormat::Compare) {
            throw UsageError("--format compare: give the measured spectrum with --measured");
        }
        // "auto" is what counts as not given, so any other energy unit without a file is refused.
        if (!texts.calibration.empty() || texts.energyUnit != "auto") {
            throw UsageError("--calibration and --energy-unit belong to --measured or --fit");
        }
        return std::nullopt;
    }
    if (!texts.file.empty() && !texts.fitFile.empty()) {
        throw UsageError("--measured and --fit: give one of them");
    }
    // A measured run prints one result, so a sweep or a conditions file with more rows is refused,
    // naming the count.
    if (conditions.size() > 1) {
        throw UsageError(std::string(texts.file.empty() ? "--fit" : "--measured") +
                         ": one condition only, the run computes " +
                         std::to_string(conditions.size()));
    }
    // Compare needs a measured spectrum of its own and is refused with --fit, as are the source
    // formats with either option.
    if (isSourceFormat(o.format) || (!texts.fitFile.empty() && o.format == OutputFormat::Compare)) {
        throw UsageError("--format: not for a measured spectrum");
    }
    if (o.targetHvl1Mm) {
        throw UsageError("--target-hvl1 and --rqr: not with a measured spectrum");
    }
    MeasuredRun run;
    run.fit = !texts.fitFile.empty();
    run.file = run.fit ? texts.fitFile : texts.file;
    // The three unit names are the only ones the option's check lets through.
    run.read.unit = texts.energyUnit == "keV"  ? calc::EnergyUnit::KeV
                    : texts.energyUnit == "eV" ? calc::EnergyUnit::EV
                                               : calc::EnergyUnit::Auto;
    if (!texts.calibration.empty()) {
        // Split at the first comma: "0.1,0.05" gives offset "0.1" and gain "0.05".
        const auto comma = texts.calibration.find(',');
        if (comma == std::string::npos) {
            throw UsageError("--calibration: expected OFFSET,GAIN, not \"" + texts.calibration +
                             "\"");
        }
        const double offset = strictNumber(texts.calibration.substr(0, comma), "--calibration");
        const double gain = strictNumber(texts.calibration.substr(comma + 1), "--calibration");
        // The negated test also refuses a gain that is not a number.
        if (!(gain > 0)) {
            throw UsageError("--calibration: the gain must be positive");
        }
        run.read.calibration = calc::LinearCalibration{offset, gain};
    }
    if (run.fit) {
        std::string list = texts.fitParams;
        std::size_t start = 0;
        // `<=` lets a list ending in a comma, or an empty list, yield an empty name, which is
        // looked up like any other; "al,kv" gives "al" (0..2), then "kv" (3..5), then start 6 ends
        // the loop.
        while (start <= list.size()) {
            // `find` returns npos for the last item, and `min` clips it to the list's end.
            const auto end = std::min(list.find(',', start), list.size());
            const std::string name = list.substr(start, end - start);
            const auto it =
                std::find_if(calc::kFitParameters.begin(), calc::kFitParameters.end(),
                             [&](const calc::FitParameterFacts &p) { return name == p.name; });
            if (it == calc::kFitParameters.end()) {
                throw UsageError("--fit-params: \"" + name + "\" is not " + parameterNames());
            }
            if (std::find(run.fitParameters.begin(), run.fitParameters.end(), it->parameter) !=
                run.fitParameters.end()) {
                throw UsageError("--fit-params: " + name + " is named twice");
            }
            // Parameters are kept in the order given, which is the order the outputs list them in.
            run.fitParameters.push_back(it->parameter);
            start = end + 1;
        }
        const auto named = [&](calc::FitParameter p) {
            return std::find(run.fitParameters.begin(), run.fitParameters.end(), p) !=
                   run.fitParameters.end();
        };
        // Added and inherent aluminium add up in the spectrum, so a fit could not tell them apart.
        if (named(calc::FitParameter::AddedAluminium) &&
            named(calc::FitParameter::InherentFiltration)) {
            throw UsageError("--fit-params: al and inherent are both aluminium, only their sum "
                             "shows in a spectrum: name one of them");
        }
    }
    return run;
}

std::string runMeasured(const MeasuredRun &run, const Options &o)
{
    // A fit is checked first; `measuredRunOf` already refuses compare with --fit, so the compare
    // branch only sees --measured runs.
    if (run.fit) {
        return fitText(run, o);
    }
    if (o.format == OutputFormat::Compare) {
        return compareText(run, o);
    }
    return measuredText(run, o);
}

} // namespace cli
