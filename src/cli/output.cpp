/*
 * Renders one computed spectrum as csv, json or a plain table, each listing channels 1 to
 * channelCount with energy i times the channel width and the channel's value divided by
 * SpectrumMax, so the largest channel reads 1. formatSpectrum picks the writer by the format
 * setting, with csv as the fallback.
 */
#include "output.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "numberformat.h"

namespace cli {

namespace {

/// Full precision: 17 significant digits round-trip every double.
std::string fullPrecision(double value)
{
    // "%.17g" needs at most about 24 characters, so 40 leaves room; 0.1 prints as
    // 0.10000000000000001.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string energyText(int i, int channelWidthMode)
{
    // Shared by csv and table: i times the width of the channel-width mode, through the "0.0"
    // pattern.
    return calc::formatPattern(i * calc::channelWidth(channelWidthMode), "0.0");
}

std::string waveformName(int rectifierMode)
{
    // Modes 2 and 3 have their own names; every other value, unknown ones included, reads as cp.
    switch (rectifierMode) {
    case 2:
        return "3p12";
    case 3:
        return "1p";
    default:
        return "cp";
    }
}

std::string csv(const Options &o, const calc::CalcState &state)
{
    std::string text = "energy_keV," + quantityName(o.quantityMode) + "\n";
    const int count = calc::channelCount(o.channelWidthMode);
    // Channel 0 is never written; the loop runs 1..count inclusive, so Spectrum must hold count +
    // 1 entries.
    for (int i = 1; i <= count; ++i) {
        text += energyText(i, o.channelWidthMode) + "," +
                fullPrecision(state.Spectrum[static_cast<std::size_t>(i)] / state.SpectrumMax) +
                "\n";
    }
    return text;
}

std::string json(const Options &o, const calc::CalcState &state)
{
    // ordered_json keeps keys in insertion order, so inputs precede energies_keV and values.
    nlohmann::ordered_json doc;
    doc["inputs"] = {{"kv", o.kv},
                     {"angle_deg", o.angle},
                     {"inherent_al_mm", o.inherentMm},
                     {"added_al_mm", o.alMm},
                     {"added_cu_mm", o.cuMm},
                     {"waveform", waveformName(o.rectifierMode)},
                     {"channel_width_keV", calc::channelWidth(o.channelWidthMode)},
                     {"quantity", quantityName(o.quantityMode)}};
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < o.filters.size(); ++k) {
        // Only the last filter carries state.MaterialName as its title; earlier ones get an empty
        // title.
        filters.push_back({{"file", o.filters[k].file.string()},
                           {"thickness_mm", o.filters[k].thicknessMm},
                           {"title", k + 1 == o.filters.size() ? state.MaterialName : ""}});
    }
    doc["inputs"]["filters"] = filters;
    nlohmann::ordered_json energies = nlohmann::ordered_json::array();
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    const int count = calc::channelCount(o.channelWidthMode);
    for (int i = 1; i <= count; ++i) {
        // Energies go out as raw doubles, not the "0.0" text of csv and table.
        energies.push_back(i * calc::channelWidth(o.channelWidthMode));
        values.push_back(state.Spectrum[static_cast<std::size_t>(i)] / state.SpectrumMax);
    }
    doc["energies_keV"] = energies;
    doc["values"] = values;
    return doc.dump(2) + "\n";
}

std::string table(const Options &o, const calc::CalcState &state)
{
    char line[160];
    std::string text;
    // Lines pass through a 160-character buffer, so snprintf truncates a longer header or row; the
    // material filter lines are concatenated directly and have no such limit.
    std::snprintf(line, sizeof line,
                  "# %g kV, target %g deg, %s, inherent %g mm Al, added %g mm Al, %g mm Cu\n", o.kv,
                  o.angle, waveformName(o.rectifierMode).c_str(), o.inherentMm, o.alMm, o.cuMm);
    text += line;
    for (const FilterOption &f : o.filters) {
        text += "# material filter " + f.file.string() + ", " + calc::plainNumber(f.thicknessMm) +
                " mm\n";
    }
    std::snprintf(line, sizeof line, "%10s  %s (relative to its maximum)\n", "E (keV)",
                  quantityName(o.quantityMode).c_str());
    text += line;
    const int count = calc::channelCount(o.channelWidthMode);
    for (int i = 1; i <= count; ++i) {
        std::snprintf(
            line, sizeof line, "%10s  %s\n", energyText(i, o.channelWidthMode).c_str(),
            calc::formatPattern(state.Spectrum[static_cast<std::size_t>(i)] / state.SpectrumMax,
                                "0.00000")
                .c_str());
        text += line;
    }
    return text;
}

} // namespace

std::string formatSpectrum(const Options &options, const calc::CalcState &state)
{
    // Csv and any format without a case here fall through to the csv writer after the switch.
    switch (options.format) {
    case OutputFormat::Json:
        return json(options, state);
    case OutputFormat::Table:
        return table(options, state);
    case OutputFormat::Csv:
        break;
    }
    return csv(options, state);
}

} // namespace cli
