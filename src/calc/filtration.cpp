#include "filtration.h"

#include <cmath>

namespace calc {

double highestChannelBound(const CalcState &state, ChannelWidth width)
{
    return channelsPerKeV(width) * state.TubeVoltage;
}

void applyFiltration(CalcState &state, ChannelWidth width)
{
    const double w = channelWidth(width);
    const double bound = highestChannelBound(state, width);
    const auto &mu = state.FilterMu;
    const auto &t = state.FilterThickness;
    for (int i = 2; i <= bound; ++i) {
        const auto k = static_cast<std::size_t>(i);
        double F = 1;
        if (state.ExtraFilterCount != 0) {
            F = std::exp(-mu[2][k] * t[2]) * std::exp(-mu[3][k] * t[3]) *
                std::exp(-mu[1][k] * t[1]);
        }
        const double a =
            std::exp(-state.MuAluminium[k] * (state.InherentFilterAl + state.AddedFilterAl));
        const double c = std::exp(-state.MuCopper[k] * state.AddedFilterCu);
        const double E = i * w;
        // Dividing the energy spectrum by the photon energy gives the photon-number spectrum.
        state.Spectrum[k] = F * c * a * state.Spectrum[k] / E;
    }
}

double spectrumMaximum(const CalcState &state, ChannelWidth width)
{
    const double bound = highestChannelBound(state, width);
    double maximum = 0;
    for (int i = 2; i <= bound; ++i) {
        const double v = state.Spectrum[static_cast<std::size_t>(i)];
        if (v > maximum) {
            maximum = v;
        }
    }
    return maximum;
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
