#pragma once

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

} // namespace calc
