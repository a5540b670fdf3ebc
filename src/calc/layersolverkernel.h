#pragma once

// The sums of one pass of the beam-quality layer solver, one SIMD variant per instruction set,
// each in its own translation unit compiled for its instruction set (as the tube output's
// kernels, tubeoutputkernel.h).

namespace calc::kernel {

/// With e_j = exp(-mu_j t): s0 = sum w_j e_j, s1 = sum w_j mu_j e_j, s2 = sum w_j mu_j^2 e_j.
struct TransmissionSums
{
    double s0;
    double s1;
    double s2;
};

/// The sums over j = 0 .. count - 1 of `weight` and `mu` (no alignment needed) at thickness `t`,
/// the channels on SIMD lanes, each lane summing every lanes-th channel in order, the lanes added
/// in order at the end; the exponential is SLEEF's (1.0 ulp, FMA polynomials on AVX2 and AVX-512).
/// Terms whose exponent lies below about -745 come out as 0.
TransmissionSums transmissionSumsSse2(const double *weight, const double *mu, int count,
                                      double t) noexcept;
TransmissionSums transmissionSumsAvx2(const double *weight, const double *mu, int count,
                                      double t) noexcept;
TransmissionSums transmissionSumsAvx512(const double *weight, const double *mu, int count,
                                        double t) noexcept;

} // namespace calc::kernel
