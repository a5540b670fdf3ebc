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

/// Every fact in which the three channel widths differ.
struct WidthFacts
{
    ChannelWidth width;
    double keVPerChannel;      ///< 0.2, 0.5, 1.0
    int channelsPerKeV;        ///< 5, 2, 1
    int channelCount;          ///< channels up to 150 keV: 750, 300, 150
    TableLayout table;         ///< the attenuation table and its row step
    double barWidth;           ///< x units of one bar in the graph (30 per keV)
    int lastDrawnChannel;      ///< the graph draws channels up to this one
    double cursorFactor;       ///< channels of the cursor per x unit step of 0.5 keV
    ExportGrid exportGrid;     ///< rows and energy factor of the export
    std::string_view caption;  ///< the channel width caption, e.g. "0.5 keV/ch."
    std::string_view shortKeV; ///< the width as the command line writes it, e.g. "0.5"
    /// Tungsten K lines (Ka1, Ka2, Kb1, Kb2, Kb3): channel and fraction of K, in the order the
    /// tube output adds them; the first `kLineCount` are used.
    std::array<KLine, 5> kLines;
    int kLineCount;
};

// With 0.5 and 1.0 keV channels Kb1 and Kb3 share one channel (0.16); at 1.0 keV the Ka2
// fraction is 0.29, so the fractions there add up to 0.998.
inline constexpr std::array<WidthFacts, 3> kWidthFacts{{
    {ChannelWidth::Fine,
     0.2,
     5,
     750,
     {"MUs02.dat", 750, false},
     6,
     749,
     0.4,
     {750, 0.4},
     "0.2 keV/ch.",
     "0.2",
     {{{297, 0.506}, {290, 0.292}, {335, 0.105}, {346, 0.042}, {334, 0.055}}},
     5},
    {ChannelWidth::Medium,
     0.5,
     2,
     300,
     {"MUs05.dat", 300, false},
     15,
     299,
     1,
     {300, 1.0},
     "0.5 keV/ch.",
     "0.5",
     {{{119, 0.506}, {116, 0.292}, {134, 0.16}, {138, 0.042}, {0, 0}}},
     4},
    {ChannelWidth::Coarse,
     1.0,
     1,
     150,
     {"MUs05.dat", 150, true},
     30,
     149,
     2,
     {150, 2.0},
     "1.0 keV/ch.",
     "1.0",
     {{{59, 0.506}, {58, 0.29}, {67, 0.16}, {69, 0.042}, {0, 0}}},
     4},
}};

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

/// The waveforms as the command line and the Python module name them, in the order of their
/// numbers 1 .. 3.
inline constexpr std::array<std::string_view, 3> kWaveformNames{"cp", "3p12", "1p"};

/// The name of a waveform; any value outside the three reads as constant potential, as the
/// calculation treats it.
constexpr std::string_view waveformName(Waveform waveform)
{
    const int number = static_cast<int>(waveform);
    return kWaveformNames[static_cast<std::size_t>(number >= 2 && number <= 3 ? number - 1 : 0)];
}

} // namespace calc
