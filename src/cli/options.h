#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "channelwidth.h"

namespace cli {

/// One `--filter FILE:MM` option.
struct FilterOption
{
    std::filesystem::path file;
    double thicknessMm = 0;
    /// The material's title line: set when the file is read for the calculation, empty before.
    std::string title;
};

enum class OutputFormat
{
    Csv,
    Json,
    Table,
    Quality, ///< only the beam quality, one name,value line per figure
    Mcnp,
    Egsnrc,
    Geant4,
    Phits
};

/// Whether a format writes a Monte Carlo source file (one condition, photon fluence).
bool isSourceFormat(OutputFormat format);

/// The inputs of one spectrum of kestrane-calc (one condition), with the main window's defaults.
struct Options
{
    double kv = 100;
    double angle = 12;
    double inherentMm = 2.5;
    double alMm = 0;
    double cuMm = 0;
    calc::Waveform waveform = calc::Waveform::ConstantPotential;
    calc::ChannelWidth width = calc::ChannelWidth::Medium;
    calc::Quantity quantity = calc::Quantity::PhotonFluence;
    std::vector<FilterOption> filters;
    /// HVL1 in mm Al that aluminium added on top of `alMm` is to give (`--target-hvl1`, `--rqr`).
    std::optional<double> targetHvl1Mm;
    int rqr = 0; ///< the IEC 61267 RQR quality that set `kv` and `targetHvl1Mm`, 0 for none
    /// The aluminium in mm found for `targetHvl1Mm`: set by the calculation, 0 before.
    double targetAlMm = 0;
    std::filesystem::path dataDir;
    bool resultFile = false;
    OutputFormat format = OutputFormat::Csv;
};

/// The names of the modes as the command line spells them, as `std::string`. Called qualified
/// (`cli::waveformName`): calc's own name functions of the same types are found by argument lookup.

/// The name of a quantity: fluence, exposure, energy.
std::string quantityName(calc::Quantity quantity);

/// The name of a waveform: cp, 3p12, 1p.
std::string waveformName(calc::Waveform waveform);

/// The name of a channel width: 0.2, 0.5, 1.0.
std::string widthName(calc::ChannelWidth width);

} // namespace cli
