#include "output.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "numberformat.h"
#include "numbertext.h"

namespace report {

namespace {

/// One beam-quality figure: its key (json, quality format), its name and unit for the table.
struct Figure
{
    const char *key;
    const char *name;
    const char *unit;
    std::optional<double> value;
};

std::array<Figure, 9> figures(const calc::BeamQuality &q)
{
    return {{
        {"hvl1_mm_al", "first half-value layer, aluminium", "mm Al", q.hvl1AlMm},
        {"hvl2_mm_al", "second half-value layer, aluminium", "mm Al", q.hvl2AlMm},
        {"homogeneity_al", "homogeneity coefficient, aluminium", "", q.homogeneityAl},
        {"hvl1_mm_cu", "first half-value layer, copper", "mm Cu", q.hvl1CuMm},
        {"hvl2_mm_cu", "second half-value layer, copper", "mm Cu", q.hvl2CuMm},
        {"homogeneity_cu", "homogeneity coefficient, copper", "", q.homogeneityCu},
        {"mean_energy_keV", "mean energy (fluence weighted)", "keV", q.meanEnergyKeV},
        {"kerma_mean_energy_keV", "mean energy (air-kerma weighted)", "keV", q.kermaMeanEnergyKeV},
        {"effective_energy_keV", "effective energy (aluminium)", "keV", q.effectiveEnergyKeV},
    }};
}

std::string energyText(int i, calc::ChannelWidth width)
{
    return calc::formatPattern(i * calc::channelWidth(width), "0.0");
}

std::string csv(const Condition &o, calc::Quantity quantity, const calc::QuantityValues &values)
{
    std::string text = "energy_keV," + quantityName(quantity) + "\n";
    const int count = calc::channelCount(o.width);
    for (int i = 1; i <= count; ++i) {
        text += energyText(i, o.width) + "," +
                fullPrecision(values.values[static_cast<std::size_t>(i)] / values.maximum) + "\n";
    }
    return text;
}

std::string json(const Condition &o, calc::Quantity quantity, const calc::QuantityValues &spectrum,
                 const calc::BeamQuality &quality)
{
    nlohmann::ordered_json doc;
    doc["inputs"] = {{"kv", o.kv},
                     {"angle_deg", o.angle},
                     {"inherent_al_mm", o.inherentMm},
                     {"added_al_mm", o.alMm},
                     {"added_cu_mm", o.cuMm},
                     {"waveform", report::waveformName(o.waveform)},
                     {"channel_width_keV", calc::channelWidth(o.width)},
                     {"quantity", quantityName(quantity)}};
    if (o.targetHvl1Mm) {
        doc["inputs"]["target_hvl1_mm"] = *o.targetHvl1Mm;
        doc["inputs"]["target_al_mm"] = o.targetAlMm;
        if (o.rqr != 0) {
            doc["inputs"]["rqr"] = o.rqr;
        }
    }
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < o.filters.size(); ++k) {
        filters.push_back({{"file", o.filters[k].file.string()},
                           {"thickness_mm", o.filters[k].thicknessMm},
                           {"title", o.filters[k].title}});
    }
    doc["inputs"]["filters"] = filters;
    nlohmann::ordered_json energies = nlohmann::ordered_json::array();
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    const int count = calc::channelCount(o.width);
    for (int i = 1; i <= count; ++i) {
        energies.push_back(i * calc::channelWidth(o.width));
        values.push_back(spectrum.values[static_cast<std::size_t>(i)] / spectrum.maximum);
    }
    doc["energies_keV"] = energies;
    doc["values"] = values;
    nlohmann::ordered_json figureValues = nlohmann::ordered_json::object();
    for (const Figure &f : figures(quality)) {
        figureValues[f.key] = f.value ? nlohmann::ordered_json(*f.value) : nullptr;
    }
    doc["quality"] = figureValues;
    return doc.dump(2) + "\n";
}

std::string qualityLines(const Condition &o, const calc::BeamQuality &quality)
{
    std::string text;
    if (o.targetHvl1Mm) {
        text += "target_hvl1_mm," + fullPrecision(*o.targetHvl1Mm) + "\n";
        text += "target_al_mm," + fullPrecision(o.targetAlMm) + "\n";
    }
    for (const Figure &f : figures(quality)) {
        text += std::string(f.key) + "," + (f.value ? fullPrecision(*f.value) : "null") + "\n";
    }
    return text;
}

std::string table(const Condition &o, calc::Quantity quantity, const calc::QuantityValues &values,
                  const calc::BeamQuality &quality)
{
    char line[160];
    std::string text;
    std::snprintf(line, sizeof line,
                  "# %g kV, target %g deg, %s, inherent %g mm Al, added %g mm Al, %g mm Cu\n", o.kv,
                  o.angle, report::waveformName(o.waveform).c_str(), o.inherentMm, o.alMm, o.cuMm);
    text += line;
    for (const FilterOption &f : o.filters) {
        text += "# material filter " + f.file.string() + ", " + calc::plainNumber(f.thicknessMm) +
                " mm\n";
    }
    if (o.targetHvl1Mm) {
        std::snprintf(line, sizeof line, "# target HVL1 %g mm Al: %.6f mm Al added on top\n",
                      *o.targetHvl1Mm, o.targetAlMm);
        text += line;
    }
    text += "# beam quality:\n";
    for (const Figure &f : figures(quality)) {
        if (f.value) {
            std::snprintf(line, sizeof line, "#   %-36s %#.4g %s", f.name, *f.value, f.unit);
        } else {
            std::snprintf(line, sizeof line, "#   %-36s undefined", f.name);
        }
        // No blank at the end of a figure without a unit.
        text += std::string(line).erase(std::string(line).find_last_not_of(' ') + 1) + "\n";
    }
    std::snprintf(line, sizeof line, "%10s  %s (relative to its maximum)\n", "E (keV)",
                  quantityName(quantity).c_str());
    text += line;
    const int count = calc::channelCount(o.width);
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "%10s  %s\n", energyText(i, o.width).c_str(),
                      calc::formatPattern(
                          values.values[static_cast<std::size_t>(i)] / values.maximum, "0.00000")
                          .c_str());
        text += line;
    }
    return text;
}

} // namespace

std::vector<std::string> qualityKeys()
{
    std::vector<std::string> keys;
    for (const Figure &f : figures(calc::BeamQuality{})) {
        keys.emplace_back(f.key);
    }
    return keys;
}

std::vector<std::string> qualityTexts(const calc::BeamQuality &quality)
{
    std::vector<std::string> texts;
    for (const Figure &f : figures(quality)) {
        texts.push_back(f.value ? fullPrecision(*f.value) : "null");
    }
    return texts;
}

std::string formatSpectrum(const Condition &condition, OutputFormat format, calc::Quantity quantity,
                           const calc::QuantityValues &values, const calc::BeamQuality &quality)
{
    switch (format) {
    case OutputFormat::Json:
        return json(condition, quantity, values, quality);
    case OutputFormat::Table:
        return table(condition, quantity, values, quality);
    case OutputFormat::Quality:
        return qualityLines(condition, quality);
    default:
        break;
    }
    return csv(condition, quantity, values);
}

} // namespace report
