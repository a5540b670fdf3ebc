#pragma once

#include <array>
#include <string_view>

namespace calc {

/// The energy interval of a spectrum's channels. The values are the calculation's own numbers
/// for the three widths (1 .. 3); the result file, the export and the command line use them.
enum class ChannelWidth
{
    Fine = 1,   ///< 0.2 keV per channel
    Medium = 2, ///< 0.5 keV per channel
    Coarse = 3, ///< 1.0 keV per channel
};

/// The voltage waveform of the generator (the rectifier), numbered as the calculation does.
enum class Waveform
{
    ConstantPotential = 1, ///< one step at phase 90 degrees
    ThreePhase12Peak = 2,  ///< steps at 75 .. 90 degrees
    SinglePhase = 3,       ///< single-phase full-wave: steps at 2 .. 90 degrees
};

/// What the spectrum shows, numbered as the calculation does.
enum class Quantity
{
    PhotonFluence = 1,
    Exposure = 2,
    EnergyFluence = 3,
};

/// How the graph's full scale is chosen, numbered as the calculation does.
enum class Reference
{
    None = 0,  ///< every spectrum is scaled to its own maximum
    Next = 1,  ///< the next spectrum drawn becomes the reference
    Fixed = 2, ///< every spectrum is scaled to the reference's maximum
};

/// Where and how one channel width's attenuation table is read.
struct TableLayout
{
    const char *fileName;
    int records;         ///< table rows (channels) read
    bool everySecondRow; ///< true: one line is skipped before each record
};

/// The rows of the plain export of a spectrum: `count` channels at energy i * `factor` * 0.5 keV.
struct ExportGrid
{
    int count = 0;
    double factor = 0;
};

/// A tungsten K line: the channel it falls in and its fraction of the line intensity K.
struct KLine
{
    int channel = 0;
    double fraction = 0;
};

/// The highest energy any width's channels reach, keV.
inline constexpr int kMaxKeV = 150;

/// Every fact in which the three channel widths differ. The Python module names a width by
/// `keVPerChannel`, kestrane-calc by `shortKeV` (or `otherName`), the window by `caption`.
struct WidthFacts
{
    ChannelWidth width;
    double keVPerChannel;         ///< 0.2, 0.5, 1.0
    int channelsPerKeV;           ///< 5, 2, 1
    int channelCount;             ///< channels up to 150 keV: 750, 300, 150
    TableLayout table;            ///< the attenuation table and its row step
    double barWidth;              ///< x units of one bar in the graph (30 per keV)
    int lastDrawnChannel;         ///< the graph draws channels up to this one
    double cursorFactor;          ///< channels of the cursor per x unit step of 0.5 keV
    ExportGrid exportGrid;        ///< rows and energy factor of the export
    std::string_view caption;     ///< the channel width caption, e.g. "0.5 keV/ch."
    std::string_view shortKeV;    ///< the width as kestrane-calc names it, e.g. "0.5"
    std::string_view otherName{}; ///< another name kestrane-calc takes for it ("1"), or none
    /// Tungsten K lines (Ka1, Ka2, Kb1, Kb2, Kb3): channel and fraction of K, in the order the
    /// tube output adds them; the first `kLineCount` are used.
    std::array<KLine, 5> kLines;
    int kLineCount;
};

// With 0.5 and 1.0 keV channels Kb1 and Kb3 share one channel (0.16); at 1.0 keV the Ka2
// fraction is 0.29, so the fractions there add up to 0.998.
inline constexpr std::array<WidthFacts, 3> kWidthFacts{{
    {.width = ChannelWidth::Fine,
     .keVPerChannel = 0.2,
     .channelsPerKeV = 5,
     .channelCount = 750,
     .table = {.fileName = "MUs02.dat", .records = 750, .everySecondRow = false},
     .barWidth = 6,
     .lastDrawnChannel = 749,
     .cursorFactor = 0.4,
     .exportGrid = {.count = 750, .factor = 0.4},
     .caption = "0.2 keV/ch.",
     .shortKeV = "0.2",
     .kLines = {{{297, 0.506}, {290, 0.292}, {335, 0.105}, {346, 0.042}, {334, 0.055}}},
     .kLineCount = 5},
    {.width = ChannelWidth::Medium,
     .keVPerChannel = 0.5,
     .channelsPerKeV = 2,
     .channelCount = 300,
     .table = {.fileName = "MUs05.dat", .records = 300, .everySecondRow = false},
     .barWidth = 15,
     .lastDrawnChannel = 299,
     .cursorFactor = 1,
     .exportGrid = {.count = 300, .factor = 1.0},
     .caption = "0.5 keV/ch.",
     .shortKeV = "0.5",
     .kLines = {{{119, 0.506}, {116, 0.292}, {134, 0.16}, {138, 0.042}, {0, 0}}},
     .kLineCount = 4},
    {.width = ChannelWidth::Coarse,
     .keVPerChannel = 1.0,
     .channelsPerKeV = 1,
     .channelCount = 150,
     .table = {.fileName = "MUs05.dat", .records = 150, .everySecondRow = true},
     .barWidth = 30,
     .lastDrawnChannel = 149,
     .cursorFactor = 2,
     .exportGrid = {.count = 150, .factor = 2.0},
     .caption = "1.0 keV/ch.",
     .shortKeV = "1.0",
     .otherName = "1",
     .kLines = {{{59, 0.506}, {58, 0.29}, {67, 0.16}, {69, 0.042}, {0, 0}}},
     .kLineCount = 4},
}};

/// What each row's numbers must agree on: the channels reach 150 keV, the graph draws all but
/// the last, a bar is 30 x units per keV, the cursor and the export step half a keV at a time,
/// and every row is in the order of the widths' numbers.
constexpr bool widthRowConsistent(const WidthFacts &f, int number)
{
    return static_cast<int>(f.width) == number && f.keVPerChannel == 1.0 / f.channelsPerKeV &&
           f.channelCount == kMaxKeV * f.channelsPerKeV &&
           f.lastDrawnChannel == f.channelCount - 1 && f.table.records == f.channelCount &&
           f.barWidth == 30.0 / f.channelsPerKeV && f.cursorFactor == 2.0 / f.channelsPerKeV &&
           f.exportGrid.count == f.channelCount && f.exportGrid.factor == f.cursorFactor &&
           f.kLineCount >= 1 && f.kLineCount <= static_cast<int>(f.kLines.size());
}

static_assert(widthRowConsistent(kWidthFacts[0], 1));
static_assert(widthRowConsistent(kWidthFacts[1], 2));
static_assert(widthRowConsistent(kWidthFacts[2], 3));

/// The facts of `width`. Any value outside 1 .. 3 (an unset width is 0) counts as 1.0 keV, as
/// the calculation has always treated it.
constexpr const WidthFacts &widthFacts(ChannelWidth width)
{
    switch (width) {
    case ChannelWidth::Fine:
        return kWidthFacts[0];
    case ChannelWidth::Medium:
        return kWidthFacts[1];
    case ChannelWidth::Coarse:
        break;
    }
    return kWidthFacts[2];
}

/// The calculation's number of a mode (1 .. 3, 0 .. 2 for the reference), for where a number is
/// written out.
template <typename Mode> constexpr int modeNumber(Mode mode)
{
    return static_cast<int>(mode);
}

/// The three waveforms in the order of their numbers.
inline constexpr std::array<Waveform, 3> kWaveforms{
    Waveform::ConstantPotential, Waveform::ThreePhase12Peak, Waveform::SinglePhase};

/// A waveform's name, the same in kestrane-calc (--waveform, conditions files, every output),
/// the Python module and the page, and the words kestrane-calc's help explains it with.
struct WaveformFacts
{
    Waveform waveform;
    std::string_view name;
    std::string_view description;
};

/// The waveforms in the order of their numbers 1 .. 3.
inline constexpr std::array<WaveformFacts, 3> kWaveformFacts{{
    {.waveform = Waveform::ConstantPotential, .name = "cp", .description = "constant potential"},
    {.waveform = Waveform::ThreePhase12Peak, .name = "3p12", .description = "three-phase 12-peak"},
    {.waveform = Waveform::SinglePhase, .name = "1p", .description = "single-phase full-wave"},
}};

/// A quantity's names: kestrane-calc's (--quantity, the csv header, the json "quantity"), the
/// attribute of the Python module's Spectrum that holds it, and the words kestrane-calc's help
/// explains it with (none where the name says it all).
struct QuantityFacts
{
    Quantity quantity;
    std::string_view name;
    std::string_view pythonName;
    std::string_view description;
};

/// The quantities in the order of their numbers 1 .. 3.
inline constexpr std::array<QuantityFacts, 3> kQuantityFacts{{
    {.quantity = Quantity::PhotonFluence,
     .name = "fluence",
     .pythonName = "fluence",
     .description = "photon fluence"},
    {.quantity = Quantity::Exposure,
     .name = "exposure",
     .pythonName = "exposure",
     .description = ""},
    {.quantity = Quantity::EnergyFluence,
     .name = "energy",
     .pythonName = "energy_fluence",
     .description = "energy fluence"},
}};

/// Whether the row of each mode sits at the index of its number less one.
template <typename Rows, typename Mode>
constexpr bool inNumberOrder(const Rows &rows, Mode Rows::value_type::*mode)
{
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (static_cast<std::size_t>(rows[k].*mode) != k + 1) {
            return false;
        }
    }
    return true;
}

static_assert(inNumberOrder(kWidthFacts, &WidthFacts::width));
static_assert(inNumberOrder(kWaveformFacts, &WaveformFacts::waveform));
static_assert(inNumberOrder(kQuantityFacts, &QuantityFacts::quantity));

/// The facts of a waveform; any value outside the three reads as constant potential, as the
/// calculation treats it.
constexpr const WaveformFacts &waveformFacts(Waveform waveform)
{
    const int number = static_cast<int>(waveform);
    return kWaveformFacts[static_cast<std::size_t>(number >= 2 && number <= 3 ? number - 1 : 0)];
}

/// The facts of a quantity; any value outside the three reads as photon fluence.
constexpr const QuantityFacts &quantityFacts(Quantity quantity)
{
    const int number = static_cast<int>(quantity);
    return kQuantityFacts[static_cast<std::size_t>(number >= 2 && number <= 3 ? number - 1 : 0)];
}

/// The name of a waveform: cp, 3p12, 1p.
constexpr std::string_view waveformName(Waveform waveform)
{
    return waveformFacts(waveform).name;
}

/// The name of a quantity: fluence, exposure, energy.
constexpr std::string_view quantityName(Quantity quantity)
{
    return quantityFacts(quantity).name;
}

/// The name of a channel width: 0.2, 0.5, 1.0.
constexpr std::string_view widthName(ChannelWidth width)
{
    return widthFacts(width).shortKeV;
}

} // namespace calc
