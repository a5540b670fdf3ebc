/*
 * Attenuates a spectrum in place and divides it by the photon energy over channels 2..bound, and
 * finds the largest value over the same range.
 */
#include "filtration.h"

#include <cmath>

namespace calc {

void filterChannels(ChannelArray &spectrum, double bound, double w, const FiltrationTerms &terms)
{
    const auto &mu = terms.filterMu;
    const auto &t = terms.filterCm;
    for (int i = 2; i <= bound; ++i) {
        const auto k = static_cast<std::size_t>(i);
        double F = 1;
        // With no filters F stays 1 and the filter rows are not read; with any filters, rows 1 to
        // 3 all enter.
        if (terms.filterCount != 0) {
            F = std::exp(-mu[2][k] * t[2]) * std::exp(-mu[3][k] * t[3]) *
                std::exp(-mu[1][k] * t[1]);
        }
        const double a = std::exp(-terms.muAluminium[k] * terms.aluminiumCm);
        const double c = std::exp(-terms.muCopper[k] * terms.copperCm);
        const double E = i * w;
        // Dividing the energy spectrum by the photon energy gives the photon-number spectrum.
        spectrum[k] = F * c * a * spectrum[k] / E;
    }
}

double channelMaximum(const ChannelArray &values, double bound)
{
    // Because the search starts from 0, a range with no positive value yields 0.
    double maximum = 0;
    for (int i = 2; i <= bound; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (v > maximum) {
            maximum = v;
        }
    }
    return maximum;
}

} // namespace calc
