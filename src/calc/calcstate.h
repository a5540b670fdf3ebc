#pragma once

#include <array>
#include <string>

#include "channelwidth.h"

namespace calc {

/// Highest channel index of every per-channel array (0.2 keV channels up to 150 keV).
inline constexpr int kMaxChannel = 750;
inline constexpr int kChannelSlots = kMaxChannel + 1;
/// Material filters are numbered 1..3; row 0 exists but is never used.
inline constexpr int kMaxFilters = 3;
/// Records a material file may hold.
inline constexpr int kMaxMaterialRecords = 120;

using ChannelArray = std::array<double, kChannelSlots>;

/// The record of one calculation's inputs, modes, attenuation arrays, material filters and
/// spectrum. Its owner passes it: the program keeps one for its windows (written only by the
/// calculation and the main window, read by the graph through a const reference); the command
/// line, tests and parallel callers each keep their own.
///
/// Units: energies keV, voltage kV, angles degrees, thicknesses cm, coefficients per cm.
/// Channel i of width w stands for the energy i * w keV; index 0 is never used.
struct CalcState
{
    double TubeVoltage = 0;      ///< kV, 30..150 once a draw has set it
    double TargetAngle = 0;      ///< degrees
    double InherentFilterAl = 0; ///< cm of aluminium equivalent
    double AddedFilterAl = 0;    ///< cm
    double AddedFilterCu = 0;    ///< cm

    ChannelWidth ChannelWidthMode{}; ///< unset (0) until a window or caller chooses one
    Waveform RectifierMode{};        ///< unset (0) until a window or caller chooses one
    Quantity QuantityMode{};         ///< unset (0) until a window or caller chooses one
    Reference ReferenceMode = Reference::None;

    double ReferenceMax = 0;
    double SpectrumMax = 0; ///< full scale of the graph; 0 means no spectrum is shown

    int ExtraFilterCount = 0; ///< material filters set, 0..3
    std::string MaterialName;

    ChannelArray Spectrum{};
    ChannelArray StepSpectrum{};
    ChannelArray MuTungsten{};
    ChannelArray MuAluminium{};
    ChannelArray MuCopper{};
    ChannelArray MuEnAir{};

    std::array<ChannelArray, kMaxFilters + 1> FilterMu{};  ///< [filter k][channel i], per cm
    std::array<double, kMaxFilters + 1> FilterThickness{}; ///< [filter k], cm
};

/// Channel width in keV: 0.2, 0.5 or 1.0 (also for any value other than Fine or Medium).
inline double channelWidth(ChannelWidth width)
{
    return widthFacts(width).keVPerChannel;
}

/// Channels per keV of a width: 5, 2 or 1.
inline int channelsPerKeV(ChannelWidth width)
{
    return widthFacts(width).channelsPerKeV;
}

/// Highest channel of a width: 750, 300 or 150.
inline int channelCount(ChannelWidth width)
{
    return widthFacts(width).channelCount;
}

/// Zeroes `FilterMu` for filters 1..3 and channels 1..750 and sets `ExtraFilterCount` to 0.
/// Row 0, channel 0 and `FilterThickness` are left alone.
void releaseMaterialFilters(CalcState &state);

/// The reference rule after a spectrum's `SpectrumMax` is set: a reference asked for (`Next`)
/// takes this maximum and becomes `Fixed`; a fixed reference scales the spectrum to its own.
void applyReference(CalcState &state);

} // namespace calc
