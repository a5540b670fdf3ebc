// The first layer solver of the beam quality, kept as the yardstick of the fast one.
#include <algorithm>
#include <cmath>

#include "layersolver.h"

namespace calc {

namespace {

/// Thickness in cm at which the transmission falls to `level` (0 < level < 1), or empty;
/// `evaluations` counts the passes over the channels.
std::optional<double> layerFor(std::span<const double> weight, std::span<const double> mu,
                               double level, int &evaluations)
{
    if (weight.empty()) {
        return std::nullopt;
    }
    double muMax = 0;
    double muMin = mu.front();
    double unattenuated = 0; // weight that no thickness removes
    for (std::size_t j = 0; j < weight.size(); ++j) {
        muMax = std::max(muMax, mu[j]);
        muMin = std::min(muMin, mu[j]);
        if (mu[j] == 0) {
            unattenuated += weight[j];
        }
    }
    if (muMax == 0 || unattenuated >= level) {
        return std::nullopt;
    }
    const auto transmission = [&](double t, double &slope) {
        ++evaluations;
        double value = 0;
        slope = 0;
        for (std::size_t j = 0; j < weight.size(); ++j) {
            const double term = weight[j] * std::exp(-mu[j] * t);
            value += term;
            slope -= mu[j] * term;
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
        // An unbounded bracket (a channel with coefficient 0) is never narrow enough.
        if (std::fabs(next - t) <= 1e-13 * next || (std::isfinite(hi) && (hi - lo) <= 1e-13 * hi)) {
            return next;
        }
        t = next;
    }
    return t;
}

} // namespace

LayerThicknesses solveLayersReference(std::span<const double> weight, std::span<const double> mu)
{
    LayerThicknesses layers;
    layers.halfCm = layerFor(weight, mu, 0.5, layers.evaluations);
    layers.quarterCm = layerFor(weight, mu, 0.25, layers.evaluations);
    return layers;
}

} // namespace calc
