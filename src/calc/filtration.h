#pragma once

#include "calcstate.h"

namespace calc {

/// Filtration and photon fluence over plain arrays: for i = 2..bound,
/// spectrum(i) = F * c * a * spectrum(i) / (i * w), F over `filterCount` material filters
/// (filters 2, 3, 1 in that order, rows of `filterMu` and `filterCm`), a = exp(-muAl(i) * alCm),
/// c = exp(-muCu(i) * cuCm).
struct FiltrationTerms
{
    const ChannelArray &muAluminium;
    const ChannelArray &muCopper;
    double aluminiumCm;
    double copperCm;
    int filterCount;
    const std::array<ChannelArray, kMaxFilters + 1> &filterMu;
    const std::array<double, kMaxFilters + 1> &filterCm;
};

void filterChannels(ChannelArray &spectrum, double bound, double w, const FiltrationTerms &terms);

/// Strict maximum of values(2..bound) (equal values do not replace), from 0.
double channelMaximum(const ChannelArray &values, double bound);

} // namespace calc
