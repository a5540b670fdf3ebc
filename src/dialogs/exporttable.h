#pragma once

#include <array>
#include <string>
#include <vector>

#include "calcstate.h"

namespace dialogs {

enum class Separator
{
    Comma, ///< ", " and the extension ".csv"
    Space, ///< "  " and the extension ".dat"
};

enum class EnergyUnit
{
    KeV,
    MeV,
};

enum class Normalisation
{
    Maximum,     ///< the values as read: the maximum of the result file is 1
    TotalNumber, ///< each value divided by the sum of the values read
};

enum class NumberForm
{
    Decimal,  ///< energy "0000.0" (keV) or "0.0000" (MeV); value "0.00000"
    Exponent, ///< energy "0.000E+00"; value "0.0000E+00"
};

/// The choices of the export dialog that shape the preview.
struct ExportChoice
{
    Separator separator = Separator::Comma;
    EnergyUnit unit = EnergyUnit::KeV;
    Normalisation normalisation = Normalisation::Maximum;
    NumberForm energyForm = NumberForm::Decimal;
    NumberForm valueForm = NumberForm::Decimal;
};

/// Channels of the export and the energy factor f of a channel width: 0.2 keV -> 750 and 0.4,
/// 0.5 keV -> 300 and 1.0, 1.0 keV or any other value -> 150 and 2.0.
using calc::ExportGrid;

ExportGrid exportGrid(calc::ChannelWidth width);

/// ", " or "  ".
std::string separatorText(Separator separator);

/// ".csv" or ".dat".
std::string fileExtension(Separator separator);

/// "  keV" or "  MeV", the separator, then "Fraction".
std::string exportHeader(const ExportChoice &choice);

/// Energy of channel i: f * (0.5 * i) keV or f * (0.0005 * i) MeV, the inner product formed
/// first, so that channel 1 at f = 0.4 is the double nearest 0.2 keV exactly as the channel
/// energies of the result file.
double exportEnergy(int channel, double factor, EnergyUnit unit);

/// " " + energy text + separator + value text, in the patterns of the choice.
std::string exportLine(double energy, double value, const ExportChoice &choice);

/// Divides every value by their sum (summed in order, first to last).
void normaliseToTotal(std::vector<double> &values);

/// The data export's preview, kept by the export dialog: the values in the chosen normalisation
/// and their lines, channels 1 .. 750 (index 0 unused). A new preview of N channels replaces
/// channels 1 .. N only.
struct ExportTable
{
    calc::ChannelArray ExportValues{};
    std::array<std::string, calc::kChannelSlots> ExportLines{};
};

/// Builds the preview of `values` (channels 1..values.size()): writes `ExportValues`(1..N),
/// normalised as chosen, and `ExportLines`(1..N) into `table`. N must not exceed 750.
void buildExportLines(ExportTable &table, const ExportChoice &choice, double factor,
                      std::vector<double> values);

/// The text of the export file: the header and `ExportLines`(1..count), each ended by CR LF.
std::string exportFileText(const std::string &header, const ExportTable &table, int count);

} // namespace dialogs
