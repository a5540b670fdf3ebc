/*
 * Turns channel values into the data export's text. Each value may be divided by the total, is
 * paired with its channel energy, and is formatted by patterns the choice selects. The results are
 * stored in an ExportTable from channel 1 up. exportFileText then joins the header and the first
 * count lines with CR LF. The channel grid and the energy factor come from the channel width's
 * facts.
 */
#include "exporttable.h"

#include <cassert>

#include "numberformat.h"

namespace dialogs {

namespace {

const char *energyPattern(const ExportChoice &choice)
{
    if (choice.energyForm == NumberForm::Exponent) {
        return "0.000E+00";
    }
    // Decimal keV keeps one decimal place and decimal MeV four; exponent form uses one pattern
    // whatever the unit.
    return choice.unit == EnergyUnit::KeV ? "0000.0" : "0.0000";
}

const char *valuePattern(const ExportChoice &choice)
{
    return choice.valueForm == NumberForm::Exponent ? "0.0000E+00" : "0.00000";
}

} // namespace

ExportGrid exportGrid(calc::ChannelWidth width)
{
    return calc::widthFacts(width).exportGrid;
}

std::string separatorText(Separator separator)
{
    return separator == Separator::Comma ? ", " : "  ";
}

std::string fileExtension(Separator separator)
{
    return separator == Separator::Comma ? ".csv" : ".dat";
}

std::string exportHeader(const ExportChoice &choice)
{
    const std::string unit = choice.unit == EnergyUnit::KeV ? "  keV" : "  MeV";
    return unit + separatorText(choice.separator) + "Fraction";
}

double exportEnergy(int channel, double factor, EnergyUnit unit)
{
    const double step = unit == EnergyUnit::KeV ? 0.5 : 0.0005;
    // Example: channel 3 at factor 2.0 gives 2.0 * 1.5 = 3.0 keV, or 2.0 * 0.0015 = 0.003 MeV.
    return factor * (step * channel);
}

std::string exportLine(double energy, double value, const ExportChoice &choice)
{
    return " " + calc::formatPattern(energy, energyPattern(choice)) +
           separatorText(choice.separator) + calc::formatPattern(value, valuePattern(choice));
}

void normaliseToTotal(std::vector<double> &values)
{
    double sum = 0;
    for (const double value : values) {
        sum += value;
    }
    for (double &value : values) {
        value /= sum;
    }
}

void buildExportLines(ExportTable &table, const ExportChoice &choice, double factor,
                      std::vector<double> values)
{
    assert(values.size() <= static_cast<std::size_t>(calc::kMaxChannel));
    if (choice.normalisation == Normalisation::TotalNumber) {
        normaliseToTotal(values);
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Values are 0-based but the table is 1-based: values[0] goes to channel 1, and index 0 is
        // never written.
        const int channel = static_cast<int>(k) + 1;
        table.ExportValues[channel] = values[k];
        table.ExportLines[channel] =
            exportLine(exportEnergy(channel, factor, choice.unit), values[k], choice);
    }
}

std::string exportFileText(const std::string &header, const ExportTable &table, int count)
{
    std::string text = header + "\r\n";
    for (int i = 1; i <= count; ++i) {
        text += table.ExportLines[i];
        text += "\r\n";
    }
    return text;
}

} // namespace dialogs
