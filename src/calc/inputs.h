#pragma once

#include <array>

#include "calcstate.h"
#include "channelwidth.h"
#include "request.h"

namespace calc {

/// Centimetres per millimetre: the windows and the command line take thicknesses in mm, the
/// calculation works in cm. `cmFromMm` and `mmFromCm` are the one place where the one becomes the
/// other.
inline constexpr double kCmPerMm = 0.1;

/// A thickness in cm from one in mm.
constexpr double cmFromMm(double mm)
{
    return mm * kCmPerMm;
}

/// Millimetres per centimetre: the way back, for what is shown or printed in mm.
inline constexpr double kMmPerCm = 10;

/// A thickness in mm from one in cm.
constexpr double mmFromCm(double cm)
{
    return cm * kMmPerCm;
}

/// The material filters of a calculation, as `addMaterialFilter` sets them: `count` filters
/// (0 .. 3) with their linear attenuation coefficients per channel (per cm, on the grid of the
/// width in force when each was set) and thicknesses in cm. Row 0 is never used.
struct MaterialFilters
{
    int count = 0;
    std::array<ChannelArray, kMaxFilters + 1> mu{};
    std::array<double, kMaxFilters + 1> thicknessCm{};
};

/// Everything a caller chooses for one calculation, with the request's defaults (`Request`: the
/// main window's), photon fluence and no material filters. Thicknesses are in mm, as typed.
struct Inputs
{
    double tubeVoltage = Request().kv;                  ///< kV, (0, 150]
    double targetAngle = Request().angleDeg;            ///< degrees, (0, 90)
    double inherentFilterAlMm = Request().inherentAlMm; ///< mm of aluminium equivalent
    double addedFilterAlMm = Request().addedAlMm;       ///< mm
    double addedFilterCuMm = Request().addedCuMm;       ///< mm
    Waveform waveform = Request().waveform;
    ChannelWidth width = Request().width;
    Quantity quantity = Quantity::PhotonFluence;
    MaterialFilters filters;
};

/// The material filters `state` holds (set through `addMaterialFilter`), copied exactly.
MaterialFilters materialFiltersOf(const CalcState &state);

/// Writes `inputs` into the input fields of `state` (voltage, angle, thicknesses in cm, modes,
/// material filters); nothing else changes.
void applyInputs(const Inputs &inputs, CalcState &state);

} // namespace calc
