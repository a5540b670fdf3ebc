#pragma once

#include <cmath>

namespace testsupport {

/// True when a and b agree within `relative` of the larger magnitude (or both are 0).
inline bool closeRelative(double a, double b, double relative)
{
    const double scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= relative * scale;
}

} // namespace testsupport
