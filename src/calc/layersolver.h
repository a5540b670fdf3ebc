#pragma once

#include <optional>
#include <span>

#include "beamquality.h"
#include "tubeoutputfast.h"

namespace calc {

/// The half- and quarter-value layers of one material for one spectrum.
struct LayerThicknesses
{
    std::optional<double> halfCm;    ///< where T(t) = 1/2, cm
    std::optional<double> quarterCm; ///< where T(t) = 1/4, cm
    int evaluations = 0;             ///< passes over the channels (each forms every exp(-mu t))
};

/// The layers of the air-kerma transmission through one material,
///
///   T(t) = sum_j w_j exp(-mu_j t),   t in cm,
///
/// over the channels j with weight: `weight` holds their normalised air-kerma weights w_j > 0
/// (summing to 1 up to rounding), `mu` their coefficients mu_j >= 0 per cm, finite, one per
/// weight. A layer is empty when T never falls to its level: no channel has a coefficient
/// above 0, or the weight of the channels with coefficient 0 reaches the level.
///
/// The solver works on g(t) = ln T(t) + ln(1 / level), which is convex (a log-sum-exp of
/// functions linear in t) and strictly falling, with g' = -m1 and g'' = m2 - m1^2 >= 0, m_k the
/// k-th moment of mu under the weights w_j exp(-mu_j t) / T(t). Every point of g therefore lies
/// above its tangents: a Newton step (t + g / m1) from any point ends at or before the root, and
/// from before the root it moves towards it without passing it. Each pass forms T, m1 and m2
/// together and steps to the root of the quadratic model g + g' s + g'' s^2 / 2, which from
/// before the root goes at least as far as Newton's and near it converges cubically. A step that
/// would leave the bracket the signs of g have established falls back to Newton's, then to the
/// bracket's midpoint (or twice the lower end while there is no upper one), so the bracket
/// narrows with every pass.
///
/// The half layer starts with the model's step from t = 0, where T, m1 and m2 need no
/// exponential, in the bracket [ln(S0 / level) / m1(0), ln(1 / level) / min mu] (Jensen's
/// inequality gives T(t) >= S0 exp(-m1(0) t), S0 = sum w_j, the lower end; exp(-mu_j t) <=
/// exp(-min mu t) the upper one). The quarter layer starts with the model's step from the
/// half layer's last pass, whose Newton step is a lower end. The iteration stops once a step is
/// below 1e-6 of the thickness: the error a step leaves is of the order of its cube, here about
/// 1e-18, under the rounding of T, so the result is the root within the few units in the last
/// place that the rounding of T allows (a bounded bracket narrower than 1e-13 of the thickness
/// also stops it, where rounding stalls the steps). Over 4356 spectra (every width, waveform and
/// whole kV, four filtrations) the four layers of a spectrum took 11 passes on average and 17 at
/// most, where `solveLayersReference` takes 28.
///
/// `level` picks the instruction set of the passes (each sum on SIMD lanes, SLEEF's exponential,
/// 1.0 ulp); the order of the sums, and so the last bits, depend on it. `level` must be one of
/// `supportedSimdLevels()`; `Portable` is scalar code with `std::exp` that needs neither the
/// vector library nor SLEEF. Thread-safe; allocates nothing.
LayerThicknesses solveLayers(std::span<const double> weight, std::span<const double> mu,
                             SimdLevel level);

/// The yardstick of `solveLayers`, the solver the beam quality was first computed with: Newton
/// steps on T(t) - level itself from the bracket's lower end ln(1/level) / max mu, stopped when a
/// step is below 1e-13 of the thickness, one channel after another with `std::exp`. Same
/// contract; `solveLayers` agrees with it within 1e-12 relative (test_layersolver).
LayerThicknesses solveLayersReference(std::span<const double> weight, std::span<const double> mu);

/// How `beamQualityWith` solves the layers.
struct LayerSolverOptions
{
    bool reference = false;            ///< `solveLayersReference` instead of `solveLayers`
    SimdLevel level = bestSimdLevel(); ///< an unsupported level falls back to `Portable`
};

/// A beam quality and the passes over the channels its four layers took.
struct SolvedBeamQuality
{
    BeamQuality quality;
    int evaluations = 0;
};

/// `beamQuality` (beamquality.h) with a chosen layer solver; the same contract and refusals.
SolvedBeamQuality beamQualityWith(std::span<const double> fluence,
                                  std::span<const double> muAluminium,
                                  std::span<const double> muCopper, std::span<const double> muEnAir,
                                  int channels, double widthKeV, const LayerSolverOptions &options);

} // namespace calc
