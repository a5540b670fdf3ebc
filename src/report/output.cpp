/*
 * Turns a computed spectrum and its beam quality into the text of each output format.
 * formatSpectrum picks the json object, the commented table or the quality lines by format, and
 * the csv for every other format. Each spectrum form walks channels 1..channelCount of the
 * condition's width and divides each value by values.maximum, so index 0 of values is never
 * printed. The json, table and quality forms all follow calc::kQualityFigures in its order, so
 * their figures line up with qualityKeys. csvRows and jsonText are public so the many-spectra
 * outputs can reuse them with a prefix or a nesting depth.
 */
#include "output.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "numberformat.h"
#include "numbertext.h"
#include "qualityfigures.h"

namespace report {

namespace {

// Energy of channel i in keV, i times the channel width, written with the pattern "0.0"; at a
// width of 0.5 keV, channel 3 gives 1.5.
std::string energyText(int i, calc::ChannelWidth width)
{
    return calc::formatPattern(i * calc::channelWidth(width), "0.0");
}

// The header names the energy column and the selected quantity, and the rows come from csvRows
// with an empty prefix, so the single-run csv and the many-spectra rows share one row format.
std::string csv(const Condition &o, calc::Quantity quantity, const calc::QuantityValues &values)
{
    return "energy_keV," + std::string(calc::quantityName(quantity)) + "\n" +
           csvRows(values, o.width, "");
}

// ordered_json keeps keys in insertion order, so the document reads inputs, energies_keV, values
// and quality in the order of these statements.
nlohmann::ordered_json jsonObject(const Condition &o, calc::Quantity quantity,
                                  const calc::QuantityValues &spectrum,
                                  const calc::BeamQuality &quality)
{
    const InputKeys &key = kInputKeys;
    nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
    // Each numeric input is read through its pointer-to-member in kInputNumbers, so a number added
    // to that table gets its key here without a change to this function.
    for (const InputNumber &number : kInputNumbers) {
        inputs[std::string(number.key)] = o.*number.member;
    }
    inputs[std::string(key.waveform)] = std::string(calc::waveformName(o.waveform));
    inputs[std::string(key.width)] = calc::channelWidth(o.width);
    inputs[std::string(key.quantity)] = std::string(calc::quantityName(quantity));
    // The target keys appear only when a target HVL1 was given, and rqr only when it is also
    // nonzero.
    if (o.targetHvl1Mm) {
        inputs[std::string(key.targetHvl1)] = *o.targetHvl1Mm;
        inputs[std::string(key.targetAl)] = o.targetAlMm;
        if (o.rqr != 0) {
            inputs[std::string(key.rqr)] = o.rqr;
        }
    }
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    for (const FilterOption &f : o.filters) {
        nlohmann::ordered_json filter = nlohmann::ordered_json::object();
        filter[std::string(key.file)] = f.file.string();
        filter[std::string(key.thickness)] = f.thicknessMm;
        filter[std::string(key.title)] = f.title;
        filters.push_back(std::move(filter));
    }
    inputs[std::string(key.filters)] = filters;
    nlohmann::ordered_json doc;
    doc["inputs"] = std::move(inputs);
    nlohmann::ordered_json energies = nlohmann::ordered_json::array();
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    // Channel 0 is skipped: energies and values get channelCount entries each, entry k holding
    // channel k + 1.
    const int count = calc::channelCount(o.width);
    for (int i = 1; i <= count; ++i) {
        energies.push_back(i * calc::channelWidth(o.width));
        values.push_back(spectrum.values[static_cast<std::size_t>(i)] / spectrum.maximum);
    }
    doc["energies_keV"] = energies;
    doc["values"] = values;
    nlohmann::ordered_json figureValues = nlohmann::ordered_json::object();
    // An undefined figure becomes json null instead of being left out, so every quality key is
    // present in every document.
    for (const calc::QualityFigureFacts &f : calc::kQualityFigures) {
        const std::optional<double> value = f.valueIn(quality);
        figureValues[std::string(f.key)] = value ? nlohmann::ordered_json(*value) : nullptr;
    }
    doc["quality"] = figureValues;
    return doc;
}

// Keys are taken from kQualityFigures by the same index k as the texts, which holds because
// qualityTexts walks kQualityFigures in order.
std::string qualityLines(const Condition &o, const calc::BeamQuality &quality)
{
    std::string text;
    if (o.targetHvl1Mm) {
        text += "target_hvl1_mm," + fullPrecision(*o.targetHvl1Mm) + "\n";
        text += "target_al_mm," + fullPrecision(o.targetAlMm) + "\n";
    }
    const std::vector<std::string> values = qualityTexts(quality);
    for (std::size_t k = 0; k < values.size(); ++k) {
        text += std::string(calc::kQualityFigures[k].key) + "," + values[k] + "\n";
    }
    return text;
}

std::string table(const Condition &o, calc::Quantity quantity, const calc::QuantityValues &values,
                  const calc::BeamQuality &quality)
{
    // Every snprintf below writes into this 160-byte buffer; by snprintf's rules a longer line is
    // cut to 159 characters plus the terminator.
    char line[160];
    std::string text;
    std::snprintf(line, sizeof line,
                  "# %g kV, target %g deg, %s, inherent %g mm Al, added %g mm Al, %g mm Cu\n", o.kv,
                  o.angle, std::string(calc::waveformName(o.waveform)).c_str(), o.inherentMm,
                  o.alMm, o.cuMm);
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
    for (const calc::QualityFigureFacts &f : calc::kQualityFigures) {
        const std::string name(f.name);
        if (const std::optional<double> value = f.valueIn(quality)) {
            // %-36s pads the name to a 36-character column and %#.4g keeps four significant digits
            // with trailing zeros, so 2.5 prints as 2.500.
            std::snprintf(line, sizeof line, "#   %-36s %#.4g %s", name.c_str(), *value,
                          std::string(f.unit).c_str());
        } else {
            std::snprintf(line, sizeof line, "#   %-36s undefined", name.c_str());
        }
        // No blank at the end of a figure without a unit.
        text += std::string(line).erase(std::string(line).find_last_not_of(' ') + 1) + "\n";
    }
    // %10s right-aligns the heading and each energy below in a 10-character column.
    std::snprintf(line, sizeof line, "%10s  %s (relative to its maximum)\n", "E (keV)",
                  std::string(calc::quantityName(quantity)).c_str());
    text += line;
    const int count = calc::channelCount(o.width);
    for (int i = 1; i <= count; ++i) {
        // Values are rounded with the pattern "0.00000" here, while the csv writes 17 significant
        // digits.
        std::snprintf(line, sizeof line, "%10s  %s\n", energyText(i, o.width).c_str(),
                      calc::formatPattern(
                          values.values[static_cast<std::size_t>(i)] / values.maximum, "0.00000")
                          .c_str());
        text += line;
    }
    return text;
}

} // namespace

std::string csvRows(const calc::QuantityValues &values, calc::ChannelWidth width,
                    std::string_view prefix)
{
    std::string text;
    const int count = calc::channelCount(width);
    for (int i = 1; i <= count; ++i) {
        // Each row is prefix, energy, comma and value(i) / maximum at full precision; an empty
        // prefix gives the plain csv rows.
        text.append(prefix);
        text += energyText(i, width) + "," +
                fullPrecision(values.values[static_cast<std::size_t>(i)] / values.maximum) + "\n";
    }
    return text;
}

std::string jsonText(const Condition &condition, calc::Quantity quantity,
                     const calc::QuantityValues &values, const calc::BeamQuality &quality,
                     unsigned depth)
{
    // The library's own pretty printer, started at the depth of the enclosing array.
    constexpr unsigned kIndent = 2;
    // The text starts with depth * 2 blanks so the first line is indented like the rest; the
    // serializer appends after them.
    std::string text(depth * kIndent, ' ');
    // basic_json::dump always begins at indent 0, so the serializer is driven directly: pretty
    // printing, no ASCII escaping, an indent step of 2 and a starting indent of depth * 2. At
    // depth 1 the opening brace gets 2 blanks and the members 4.
    nlohmann::detail::serializer<nlohmann::ordered_json> serializer(
        nlohmann::detail::output_adapter<char, std::string>(text), ' ');
    serializer.dump(jsonObject(condition, quantity, values, quality), true, false, kIndent,
                    depth * kIndent);
    return text;
}

std::vector<std::string> qualityKeys()
{
    std::vector<std::string> keys;
    for (const calc::QualityFigureFacts &f : calc::kQualityFigures) {
        keys.emplace_back(f.key);
    }
    return keys;
}

std::vector<std::string> qualityTexts(const calc::BeamQuality &quality)
{
    std::vector<std::string> texts;
    for (const calc::QualityFigureFacts &f : calc::kQualityFigures) {
        const std::optional<double> value = f.valueIn(quality);
        // An undefined figure is written as null, the same token the json format uses.
        texts.push_back(value ? fullPrecision(*value) : "null");
    }
    return texts;
}

std::string formatSpectrum(const Condition &condition, OutputFormat format, calc::Quantity quantity,
                           const calc::QuantityValues &values, const calc::BeamQuality &quality)
{
    switch (format) {
    case OutputFormat::Json:
        // jsonText ends without a line end, so one is added for the single run.
        return jsonText(condition, quantity, values, quality, 0) + "\n";
    case OutputFormat::Table:
        return table(condition, quantity, values, quality);
    case OutputFormat::Quality:
        return qualityLines(condition, quality);
    // Every other format, including the Monte Carlo source formats, reaches the csv below.
    default:
        break;
    }
    return csv(condition, quantity, values);
}

} // namespace report
