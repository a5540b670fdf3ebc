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

/// A format's name (kestrane-calc's --format, the Python module's `Spectrum.source`), whether it
/// is a Monte Carlo source file, and the words kestrane-calc's help explains it with (none for a
/// format the help describes elsewhere).
struct FormatFacts
{
    OutputFormat format;
    std::string_view name;
    bool source;
    std::string_view description;
};

inline constexpr FormatFacts kOutputFormats[] = {
    {.format = OutputFormat::Csv,
     .name = "csv",
     .source = false,
     .description = "energy_keV and the quantity per channel"},
    {.format = OutputFormat::Json,
     .name = "json",
     .source = false,
     .description = "inputs, channels and a \"quality\" object"},
    {.format = OutputFormat::Table,
     .name = "table",
     .source = false,
     .description = "inputs and beam quality above the channel table"},
    {.format = OutputFormat::Quality,
     .name = "quality",
     .source = false,
     .description = "only the beam quality: one name,value line per figure"},
    {.format = OutputFormat::Mcnp, .name = "mcnp", .source = true, .description = ""},
    {.format = OutputFormat::Egsnrc, .name = "egsnrc", .source = true, .description = ""},
    {.format = OutputFormat::Geant4, .name = "geant4", .source = true, .description = ""},
    {.format = OutputFormat::Phits, .name = "phits", .source = true, .description = ""},
    {.format = OutputFormat::Compare, .name = "compare", .source = false, .description = ""},
};

/// The row of `format`.
const FormatFacts &formatFacts(OutputFormat format);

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

/// The request of `condition`: its numbers (the aluminium as given, without `targetAlMm`), and
/// each filter with its thickness on the grid of the condition's width and its material file
/// still empty, for the caller to read where it finds its files.
calc::Request requestOf(const Condition &condition);

/// One number of a condition as the json "inputs" and the Python module's `Spectrum.inputs`
/// name it.
struct InputNumber
{
    std::string_view key;
    double Condition::*member;
};

/// The numbers first in "inputs", in their order.
inline constexpr InputNumber kInputNumbers[] = {
    {"kv", &Condition::kv},
    {"angle_deg", &Condition::angle},
    {"inherent_al_mm", &Condition::inherentMm},
    {"added_al_mm", &Condition::alMm},
    {"added_cu_mm", &Condition::cuMm},
};

/// The other keys of "inputs": after the numbers the waveform, width and quantity (the Python
/// module has every quantity, so not this key), with a target the target and the aluminium found
/// (and the RQR quality that set them), last the filters with their keys.
struct InputKeys
{
    std::string_view waveform = "waveform";
    std::string_view width = "channel_width_keV";
    std::string_view quantity = "quantity";
    std::string_view targetHvl1 = "target_hvl1_mm";
    std::string_view targetAl = "target_al_mm";
    std::string_view rqr = "rqr";
    std::string_view filters = "filters";
    std::string_view file = "file";
    std::string_view thickness = "thickness_mm";
    std::string_view title = "title";
};

inline constexpr InputKeys kInputKeys{};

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

} // namespace report
