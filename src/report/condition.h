#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "channelwidth.h"

namespace report {

/// One material filter as the outputs name it: the file as the user gave it, its thickness and
/// the material's title line (empty until the file is read).
struct FilterOption
{
    std::filesystem::path file;
    double thicknessMm = 0;
    std::string title;
};

/// The formats a spectrum is written in.
enum class OutputFormat
{
    Csv,
    Json,
    Table,
    Quality, ///< only the beam quality, one name,value line per figure
    Mcnp,
    Egsnrc,
    Geant4,
    Phits,
    Compare, ///< a measured spectrum beside the computed one (kestrane-calc's --measured)
};

/// Whether a format writes a Monte Carlo source file (one condition, photon fluence).
bool isSourceFormat(OutputFormat format);

/// The conditions of one spectrum as the outputs describe them, with the request's defaults
/// (the main window's): the request's numbers in the units typed, the filters by file, and a
/// target HVL1.
struct Condition
{
    double kv = calc::Request().kv;
    double angle = calc::Request().angleDeg;
    double inherentMm = calc::Request().inherentAlMm;
    double alMm = calc::Request().addedAlMm;
    double cuMm = calc::Request().addedCuMm;
    calc::Waveform waveform = calc::Request().waveform;
    calc::ChannelWidth width = calc::Request().width;
    std::vector<FilterOption> filters;
    /// HVL1 in mm Al that aluminium added on top of `alMm` is to give (`--target-hvl1`, `--rqr`).
    std::optional<double> targetHvl1Mm;
    int rqr = 0; ///< the IEC 61267 RQR quality that set `kv` and `targetHvl1Mm`, 0 for none
    /// The aluminium in mm found for `targetHvl1Mm`: set by the calculation, 0 before.
    double targetAlMm = 0;
};

/// An IEC 61267 RQR radiation quality: its tube voltage and first half-value layer.
struct RqrQuality
{
    int number;
    double kv;
    double hvl1AlMm;
};

/// RQR2 ... RQR10 (IEC 61267).
inline constexpr RqrQuality kRqrQualities[] = {{2, 40, 1.42},  {3, 50, 1.78},  {4, 60, 2.19},
                                               {5, 70, 2.58},  {6, 80, 3.01},  {7, 90, 3.48},
                                               {8, 100, 3.97}, {9, 120, 5.00}, {10, 150, 6.57}};

/// The quantities by name, in the order of their numbers 1 .. 3: kestrane-calc's --quantity,
/// the csv header and the Python module's keys.
struct QuantityName
{
    const char *name;
    calc::Quantity quantity;
};

inline constexpr QuantityName kQuantityNames[] = {
    {"fluence", calc::Quantity::PhotonFluence},
    {"exposure", calc::Quantity::Exposure},
    {"energy", calc::Quantity::EnergyFluence},
};

/// The name of a quantity: fluence, exposure, energy.
std::string quantityName(calc::Quantity quantity);

/// The name of a waveform: cp, 3p12, 1p.
std::string waveformName(calc::Waveform waveform);

/// The name of a channel width: 0.2, 0.5, 1.0.
std::string widthName(calc::ChannelWidth width);

} // namespace report
