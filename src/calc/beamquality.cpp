#include "beamquality.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calcerror.h"

namespace calc {

namespace {

/// One channel that carries air kerma: its normalised weight and a material's coefficient.
struct WeightedMu
{
    double weight; ///< k_i / sum k
    double mu;     ///< per cm
};

void refuse(const std::string &detail)
{
    throw CalcError(ErrorKind::BadInput, "", 0, detail);
}

void checkSpan(std::span<const double> values, int channels, const char *name)
{
    if (values.size() < static_cast<std::size_t>(channels) + 1) {
        refuse(std::string(name) + " holds " + std::to_string(values.size()) +
               " values; channels 1.." + std::to_string(channels) + " need " +
               std::to_string(channels + 1) + " (index 0 unused)");
    }
    for (int i = 1; i <= channels; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (!(std::isfinite(v) && v >= 0)) {
            refuse(std::string(name) + " of channel " + std::to_string(i) +
                   " is negative or not a finite number");
        }
    }
}

/// Thickness in cm at which the transmission falls to `level` (0 < level < 1), or empty.
std::optional<double> layerFor(const std::vector<WeightedMu> &channels, double level)
{
    if (channels.empty()) {
        return std::nullopt;
    }
    double muMax = 0;
    double muMin = channels.front().mu;
    double unattenuated = 0; // weight that no thickness removes
    for (const WeightedMu &c : channels) {
        muMax = std::max(muMax, c.mu);
        muMin = std::min(muMin, c.mu);
        if (c.mu == 0) {
            unattenuated += c.weight;
        }
    }
    if (muMax == 0 || unattenuated >= level) {
        return std::nullopt;
    }
    const auto transmission = [&channels](double t, double &slope) {
        double value = 0;
        slope = 0;
        for (const WeightedMu &c : channels) {
            const double term = c.weight * std::exp(-c.mu * t);
            value += term;
            slope -= c.mu * term;
        }
        return value;
    };
    // Every term exp(-mu t) lies between exp(-muMax t) and exp(-muMin t), so the level is
    // reached between these two thicknesses (the upper one unbounded when muMin is 0).
    const double depth = std::log(1 / level);
    double lo = depth / muMax;
    double hi = muMin > 0 ? depth / muMin : INFINITY;
    double t = lo;
    for (int iteration = 0; iteration < 200; ++iteration) {
        double slope = 0;
        const double excess = transmission(t, slope) - level;
        if (excess == 0) {
            return t;
        }
        (excess > 0 ? lo : hi) = t;
        double next = slope < 0 ? t - excess / slope : INFINITY;
        if (!(next > lo && next < hi)) {
            // Rounding near the root can push a step out of the bracket: halve it instead.
            next = std::isfinite(hi) ? lo + (hi - lo) / 2 : 2 * lo;
        }
        if (std::fabs(next - t) <= 1e-13 * next || (hi - lo) <= 1e-13 * hi) {
            return next;
        }
        t = next;
    }
    return t;
}

/// Energy in keV where the aluminium column equals `mu`, by log-log interpolation between
/// neighbouring channels on its falling branch above 2 keV, or empty.
std::optional<double> energyOfAluminiumMu(std::span<const double> muAluminium, int channels,
                                          double widthKeV, double mu)
{
    const auto at = [muAluminium](int i) { return muAluminium[static_cast<std::size_t>(i)]; };
    int first = 1;
    while (first <= channels && !(first * widthKeV > 2.0 + 1e-9)) {
        ++first;
    }
    int last = first;
    while (last < channels && at(last + 1) > 0 && at(last + 1) < at(last)) {
        ++last;
    }
    if (first > channels || !(at(first) > 0)) {
        return std::nullopt;
    }
    // HVL1 is solved to about 1e-13, not exactly: a coefficient that close to an end of the
    // branch is on it (a single line at the first or last channel gives that channel's energy).
    constexpr double kSlack = 1e-9;
    if (mu > at(first) && mu <= at(first) * (1 + kSlack)) {
        mu = at(first);
    }
    if (mu < at(last) && mu >= at(last) * (1 - kSlack)) {
        mu = at(last);
    }
    if (mu > at(first) || mu < at(last)) {
        return std::nullopt;
    }
    if (first == last) {
        return first * widthKeV;
    }
    int i = first;
    while (at(i + 1) > mu) {
        ++i;
    }
    // Now mu(i) >= mu >= mu(i + 1) > 0 on a strictly falling pair.
    const double e0 = i * widthKeV;
    const double e1 = (i + 1) * widthKeV;
    const double f = std::log(mu / at(i)) / std::log(at(i + 1) / at(i));
    return std::exp(std::log(e0) + f * std::log(e1 / e0));
}

/// HVL1, HVL2 and homogeneity in mm for one material.
struct Layers
{
    std::optional<double> hvl1Mm;
    std::optional<double> hvl2Mm;
    std::optional<double> homogeneity;
    std::optional<double> hvl1Cm;
};

Layers layersOf(const std::vector<double> &weights, std::span<const double> mu, int channels)
{
    std::vector<WeightedMu> weighted;
    for (int i = 1; i <= channels; ++i) {
        const double w = weights[static_cast<std::size_t>(i)];
        if (w > 0) {
            weighted.push_back({w, mu[static_cast<std::size_t>(i)]});
        }
    }
    Layers layers;
    layers.hvl1Cm = layerFor(weighted, 0.5);
    const std::optional<double> quarter = layerFor(weighted, 0.25);
    if (layers.hvl1Cm) {
        layers.hvl1Mm = *layers.hvl1Cm * 10;
    }
    if (layers.hvl1Cm && quarter) {
        const double hvl2 = *quarter - *layers.hvl1Cm;
        layers.hvl2Mm = hvl2 * 10;
        if (hvl2 > 0) {
            layers.homogeneity = *layers.hvl1Cm / hvl2;
        }
    }
    return layers;
}

} // namespace

BeamQuality beamQuality(std::span<const double> fluence, std::span<const double> muAluminium,
                        std::span<const double> muCopper, std::span<const double> muEnAir,
                        int channels, double widthKeV)
{
    if (channels < 1) {
        refuse("the spectrum needs at least one channel");
    }
    if (!(std::isfinite(widthKeV) && widthKeV > 0)) {
        refuse("the channel width must be a positive finite number of keV");
    }
    checkSpan(fluence, channels, "the photon fluence");
    checkSpan(muAluminium, channels, "the aluminium coefficient");
    checkSpan(muCopper, channels, "the copper coefficient");
    checkSpan(muEnAir, channels, "the air energy-absorption coefficient");

    double fluenceSum = 0;
    double fluenceEnergySum = 0;
    double kermaSum = 0;
    double kermaEnergySum = 0;
    std::vector<double> kerma(static_cast<std::size_t>(channels) + 1, 0.0);
    for (int i = 1; i <= channels; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double energy = i * widthKeV;
        fluenceSum += fluence[k];
        fluenceEnergySum += fluence[k] * energy;
        kerma[k] = fluence[k] * energy * muEnAir[k];
        kermaSum += kerma[k];
        kermaEnergySum += kerma[k] * energy;
    }
    if (fluenceSum == 0) {
        throw CalcError(ErrorKind::AllFiltered, "", 0,
                        "the spectrum is 0 in every channel: it has no beam quality");
    }
    if (!std::isfinite(fluenceEnergySum) || !std::isfinite(kermaEnergySum)) {
        refuse("the spectrum's sums are not finite (values too large)");
    }

    BeamQuality quality;
    quality.meanEnergyKeV = fluenceEnergySum / fluenceSum;
    if (kermaSum > 0) {
        quality.kermaMeanEnergyKeV = kermaEnergySum / kermaSum;
        for (double &k : kerma) {
            k /= kermaSum;
        }
    }
    const Layers al = layersOf(kerma, muAluminium, channels);
    const Layers cu = layersOf(kerma, muCopper, channels);
    quality.hvl1AlMm = al.hvl1Mm;
    quality.hvl2AlMm = al.hvl2Mm;
    quality.homogeneityAl = al.homogeneity;
    quality.hvl1CuMm = cu.hvl1Mm;
    quality.hvl2CuMm = cu.hvl2Mm;
    quality.homogeneityCu = cu.homogeneity;
    if (al.hvl1Cm) {
        quality.effectiveEnergyKeV =
            energyOfAluminiumMu(muAluminium, channels, widthKeV, std::log(2.0) / *al.hvl1Cm);
    }
    return quality;
}

BeamQuality beamQuality(std::span<const double> fluence, const CalcState &state, ChannelWidth width)
{
    return beamQuality(fluence, state.MuAluminium, state.MuCopper, state.MuEnAir,
                       channelCount(width), channelWidth(width));
}

} // namespace calc
