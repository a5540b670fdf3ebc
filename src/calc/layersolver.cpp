#include "layersolver.h"

#include <algorithm>
#include <cmath>

#include "layersolverkernel.h"

namespace calc {

namespace {

using kernel::TransmissionSums;

/// The sums of one pass over the channels at thickness `t` on the chosen instruction set.
TransmissionSums sumsAt(std::span<const double> weight, std::span<const double> mu, double t,
                        SimdLevel level)
{
    // The kernels take the channel count as an int (at most a few thousand channels); the portable
    // build has no kernel to hand it to.
    [[maybe_unused]] const auto count = static_cast<int>(weight.size());
    switch (level) {
#if defined(KESTRANE_SIMD_X86)
    case SimdLevel::Sse2:
        return kernel::transmissionSumsSse2(weight.data(), mu.data(), count, t);
    case SimdLevel::Avx2:
        return kernel::transmissionSumsAvx2(weight.data(), mu.data(), count, t);
    case SimdLevel::Avx512:
        return kernel::transmissionSumsAvx512(weight.data(), mu.data(), count, t);
#endif
    default:
        break;
    }
    TransmissionSums sums{0, 0, 0};
    for (std::size_t j = 0; j < weight.size(); ++j) {
        const double term = weight[j] * std::exp(-mu[j] * t);
        const double muTerm = mu[j] * term;
        sums.s0 += term;
        sums.s1 += muTerm;
        sums.s2 += mu[j] * muTerm;
    }
    return sums;
}

/// Stop once a step is below this fraction of the thickness: the error a step leaves is of the
/// order of its cube (over the spectra of test_layersolver, 3e-13 after a step of 1e-4 and the
/// rounding of T alone after 1e-5), so about 1e-18 after this one.
constexpr double kStepTolerance = 1e-6;
/// Or once a bounded bracket is this narrow (only where rounding stalls the steps).
constexpr double kBracketTolerance = 1e-13;
/// A safeguard: the bracket narrows with every pass, and the passes stop long before.
constexpr int kMaxPasses = 200;

/// One point of g(t) = ln T(t) + depth: its value, and the first two moments of mu under the
/// weights at t (g' = -m1, g'' = variance).
struct Point
{
    double t;
    double g;
    double m1;
    double variance;
};

Point pointOf(double t, const TransmissionSums &sums, double depth)
{
    const double m1 = sums.s1 / sums.s0;
    return {t, std::log(sums.s0) + depth, m1, std::max(0.0, sums.s2 / sums.s0 - m1 * m1)};
}

/// Newton's step from `p` (infinite where g is flat).
double newtonStep(const Point &p)
{
    if (p.m1 > 0) {
        return p.g / p.m1;
    }
    return p.g > 0 ? INFINITY : -INFINITY;
}

/// The step from `p` to the root of the quadratic model g + g' s + g'' s^2 / 2 nearest to it,
/// written so that it does not cancel; Newton's step where the model has no root.
double modelStep(const Point &p)
{
    const double discriminant = p.m1 * p.m1 - 2 * p.variance * p.g;
    if (!(discriminant >= 0)) {
        return newtonStep(p);
    }
    return 2 * p.g / (p.m1 + std::sqrt(discriminant));
}

/// The bracket [lo, hi] of a root and the start of its search.
struct Search
{
    double lo;
    double hi;
    double start;
};

/// The thickness where g(t) = 0, searched from `search`; `last` receives the last point whose
/// sums were formed.
double solve(std::span<const double> weight, std::span<const double> mu, double depth,
             Search search, SimdLevel level, Point &last, int &evaluations)
{
    double lo = search.lo;
    double hi = search.hi;
    double t = search.start;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        ++evaluations;
        last = pointOf(t, sumsAt(weight, mu, t, level), depth);
        if (last.g == 0) {
            return t;
        }
        (last.g > 0 ? lo : hi) = t;
        const double step = modelStep(last);
        if (std::fabs(step) <= kStepTolerance * t) {
            return t + step;
        }
        // A step out of the bracket (rounding, or a poor model far from the root): Newton's,
        // which from after the root lands before it, else the bracket's midpoint.
        double next = t + step;
        if (!(next > lo && next < hi)) {
            next = t + newtonStep(last);
        }
        if (!(next > lo && next < hi)) {
            next = std::isfinite(hi) ? lo + (hi - lo) / 2 : 2 * lo;
        }
        if (std::isfinite(hi) && hi - lo <= kBracketTolerance * hi) {
            return next;
        }
        t = next;
    }
    return t;
}

} // namespace

LayerThicknesses solveLayers(std::span<const double> weight, std::span<const double> mu,
                             SimdLevel level)
{
    LayerThicknesses layers;
    double muMax = 0;
    double muMin = INFINITY;
    double unattenuated = 0; // weight that no thickness removes
    TransmissionSums atZero{0, 0, 0};
    for (std::size_t j = 0; j < weight.size(); ++j) {
        muMax = std::max(muMax, mu[j]);
        muMin = std::min(muMin, mu[j]);
        if (mu[j] == 0) {
            unattenuated += weight[j];
        }
        atZero.s0 += weight[j];
        atZero.s1 += weight[j] * mu[j];
        atZero.s2 += weight[j] * mu[j] * mu[j];
    }
    if (weight.empty() || muMax == 0 || unattenuated >= 0.5) {
        return layers;
    }

    // Jensen's inequality, T(t) >= S0 exp(-m1(0) t), makes the Newton step from t = 0 a lower
    // end; every term exp(-mu t) >= exp(-max mu t) gives a lower and exp(-min mu t) an upper one.
    const auto searchFrom = [&](const Point &from, double depth) {
        const Point origin = pointOf(0, atZero, depth);
        Search search{std::max(newtonStep(origin), depth / muMax),
                      muMin > 0 ? depth / muMin : INFINITY, from.t + modelStep(from)};
        const double newton = from.t + newtonStep(from);
        if (newton < search.hi) {
            search.lo = std::max(search.lo, newton);
        }
        if (!(search.start > search.lo && search.start < search.hi)) {
            search.start = search.lo;
        }
        return search;
    };

    const double halfDepth = std::log(2.0);
    Point last{};
    layers.halfCm =
        solve(weight, mu, halfDepth, searchFrom(pointOf(0, atZero, halfDepth), halfDepth), level,
              last, layers.evaluations);
    if (unattenuated >= 0.25) {
        return layers;
    }
    // The half layer's last pass, seen from the quarter's level (g larger by ln 2).
    const double quarterDepth = std::log(4.0);
    last.g += quarterDepth - halfDepth;
    layers.quarterCm = solve(weight, mu, quarterDepth, searchFrom(last, quarterDepth), level, last,
                             layers.evaluations);
    return layers;
}

} // namespace calc
