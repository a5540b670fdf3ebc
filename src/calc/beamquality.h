#pragma once

#include <optional>
#include <span>

#include "calcstate.h"

namespace calc {

/// The beam quality of one filtered photon-fluence spectrum. Every figure is weighted by air
/// kerma except the fluence-weighted mean energy; none depends on the quantity a graph shows or
/// on a reference scale. A figure is empty where it is undefined for the spectrum (no air kerma,
/// a material that never halves it, an effective energy off the aluminium column).
struct BeamQuality
{
    std::optional<double> hvl1AlMm;           ///< first half-value layer, mm of aluminium
    std::optional<double> hvl2AlMm;           ///< second half-value layer (QVL - HVL1), mm Al
    std::optional<double> homogeneityAl;      ///< HVL1 / HVL2 in aluminium
    std::optional<double> hvl1CuMm;           ///< first half-value layer, mm of copper
    std::optional<double> hvl2CuMm;           ///< second half-value layer, mm Cu
    std::optional<double> homogeneityCu;      ///< HVL1 / HVL2 in copper
    double meanEnergyKeV = 0;                 ///< sum(Phi E) / sum(Phi)
    std::optional<double> kermaMeanEnergyKeV; ///< sum(k E) / sum(k)
    std::optional<double> effectiveEnergyKeV; ///< where MuAluminium = ln 2 / HVL1
};

/// Beam quality of a photon-fluence spectrum. Channel i = 1 .. `channels` stands for the energy
/// E_i = i * `widthKeV` and is read from index i of every span (index 0 is ignored); the
/// coefficients are per cm, `muEnAir` in any unit (only ratios are used).
///
///   air-kerma weight    k_i = Phi_i * E_i * muEnAir_i
///   transmission        T(t) = sum k_i exp(-mu_i t) / sum k_i   (narrow beam, t in cm)
///   HVL1: T = 1/2;  QVL: T = 1/4;  HVL2 = QVL - HVL1;  homogeneity = HVL1 / HVL2
///   effective energy    the energy where muAluminium = ln 2 / HVL1, log-log interpolated
///                       between neighbouring channels on the column's falling branch above
///                       2 keV (above aluminium's K edge); empty outside that branch
///
/// ln T is convex and strictly falling, so each layer is bracketed and solved by safeguarded
/// steps of a quadratic model of ln T that never leave the bracket (`solveLayers`,
/// layersolver.h: why it converges, from where, on which instruction set), to the few units in
/// the last place that the rounding of T allows. A layer is empty when T never reaches the level
/// (no channel with weight, or too much weight where the coefficient is 0).
///
/// Thread-safe and reads nothing but its arguments. Refused with `CalcError`: `AllFiltered`
/// when Phi is 0 in every channel; `BadInput` when `channels` is below 1, `widthKeV` is not a
/// positive finite number, a span holds fewer than `channels` + 1 values, or a value of Phi or
/// of a coefficient is negative or not finite.
BeamQuality beamQuality(std::span<const double> fluence, std::span<const double> muAluminium,
                        std::span<const double> muCopper, std::span<const double> muEnAir,
                        int channels, double widthKeV);

} // namespace calc
