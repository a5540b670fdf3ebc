#include "filtration.h"

#include <cmath>

namespace calc {

double highestChannelBound(const CalcState &state, ChannelWidth width)
{
    return channelsPerKeV(width) * state.TubeVoltage;
}

void filterChannels(ChannelArray &spectrum, double bound, double w, const FiltrationTerms &terms)
{
    const auto &mu = terms.filterMu;
    const auto &t = terms.filterCm;
    for (int i = 2; i <= bound; ++i) {
        const auto k = static_cast<std::size_t>(i);
        double F = 1;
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

void applyFiltration(CalcState &state, ChannelWidth width)
{
    filterChannels(state.Spectrum, highestChannelBound(state, width), channelWidth(width),
                   {state.MuAluminium, state.MuCopper, state.InherentFilterAl + state.AddedFilterAl,
                    state.AddedFilterCu, state.ExtraFilterCount, state.FilterMu,
                    state.FilterThickness});
}

double channelMaximum(const ChannelArray &values, double bound)
{
    double maximum = 0;
    for (int i = 2; i <= bound; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (v > maximum) {
            maximum = v;
        }
    }
    return maximum;
}

double spectrumMaximum(const CalcState &state, ChannelWidth width)
{
    return channelMaximum(state.Spectrum, highestChannelBound(state, width));
}

void convertQuantity(CalcState &state, ChannelWidth width)
{
    const double w = channelWidth(width);
    const double bound = highestChannelBound(state, width);
    if (state.QuantityMode == Quantity::Exposure) {
        for (int i = 2; i <= bound; ++i) {
            const auto k = static_cast<std::size_t>(i);
            state.Spectrum[k] = i * w * (state.MuEnAir[k] * state.Spectrum[k]);
        }
        state.SpectrumMax = spectrumMaximum(state, width);
    } else if (state.QuantityMode == Quantity::EnergyFluence) {
        for (int i = 2; i <= bound; ++i) {
            const auto k = static_cast<std::size_t>(i);
            state.Spectrum[k] = i * w * state.Spectrum[k];
        }
        state.SpectrumMax = spectrumMaximum(state, width);
    }
    if (state.ReferenceMode == Reference::Next) {
        state.ReferenceMax = state.SpectrumMax;
        state.ReferenceMode = Reference::Fixed;
    } else if (state.ReferenceMode == Reference::Fixed) {
        state.SpectrumMax = state.ReferenceMax;
    }
}

} // namespace calc
