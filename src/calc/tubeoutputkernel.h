#pragma once

// The inner sums of the tube output for a span of channels over all waveform steps, one SIMD
// variant per instruction set. Each variant lives in its own translation unit compiled for its
// instruction set; this header holds only plain data and constants, no inline function that
// the variants could share.

namespace calc::kernel {

/// The quantities of one waveform step that the inner sum uses, each computed once.
struct StepTerms
{
    double X;        ///< instantaneous voltage, kV
    double X2;       ///< X * X
    double A;        ///< 0.03658 + 0.000029 * X, the factor in front of the polynomial of B
    double cotOverD; ///< cot / (19.3 * C(X)): the exponent is -mu * cotOverD * (X^2 - T^2)
    int last;        ///< highest channel of the step (1 when it computes none)
};

/// Channels first..last of every waveform step.
struct Span
{
    const double *mu;       ///< tungsten attenuation per channel, per cm, valid up to last + 15
    double w;               ///< channel width, keV
    const StepTerms *steps; ///< stepCount steps
    int stepCount;
    double Xmax;     ///< the largest X of the steps
    double *rows;    ///< sum of step s, channel i at rows[s * rowStride + i]
    int rowStride;   ///< at least 751
    double *memo;    ///< scratch, 64-byte aligned: `scratchDoubles` doubles
    int anchorEvery; ///< terms from one exact exponential to the next, at least 1
    int first;       ///< first channel, at least 1
    int last;        ///< last channel, at most 750
};

/// Values kept per lane and step of T: T, T^2 rounded, the rounding error of T^2 and the factor
/// of T alone (see `bremsstrahlungSpan*`): what the inner loop reads, nothing more.
inline constexpr int kMemoFields = 4;

/// Values kept per lane and waveform step while a lane group is summed.
inline constexpr int kStepFields = 4;

/// The doubles of `Span::memo` for `lanes` lanes, blocks of at most `blockTerms` steps of T and
/// `steps` waveform steps.
constexpr long scratchDoubles(int lanes, int blockTerms, int steps)
{
    return static_cast<long>(lanes) * (kMemoFields * blockTerms + kStepFields * steps);
}

/// For each step s and each channel i of the span with i <= steps[s].last, rows[s][i] = A times
/// the sum over T = E, E + w, E + 2w, ... (repeated addition) while T <= X of
/// exp(a * (X^2 - T^2)) * F(T), terms added in that order, where a = -mu * cotOverD and
/// F(T) = P(E / T) * (1 + 511 / T) / S(T) with P the polynomial of B. Lanes are channels; a lane
/// whose T has passed X adds nothing more. F is formed once per channel and step of T, from one
/// reciprocal, for a block of steps of T at a time, which every waveform step then sums before
/// the next block is formed (the block stays in the first-level cache). No division in the sum
/// of a step: scripts/check-kernel-divisions finds every division instruction of the compiled
/// variants in the filling of the block.
///
/// The exponential: SLEEF's (1.0 ulp) at an anchor, and from there, while every lane's T grows
/// by the same amount (repeated addition of w rounds alike within a binade), carried by the
/// second-order recurrence of a quadratic exponent, e(k+1) = e(k) r(k), r(k+1) = r(k) c, for at
/// most anchorEvery terms. Each term is then corrected to first order for the rounding of
/// X^2 - T^2 as the straightforward loop forms it, so that it follows that loop's exponent, not
/// the exact one (their difference, up to |a| X^2 2^-52, reaches 6e-13 at a 1 degree target).
/// Blocks whose exponents start below -700 in some lane and rise above it take every
/// exponential directly. Terms below exp(-700) may come out as 0: the caller must not rely on
/// sums of that size.
void bremsstrahlungSpanSse2(const Span &span) noexcept;
void bremsstrahlungSpanAvx2(const Span &span) noexcept;
void bremsstrahlungSpanAvx512(const Span &span) noexcept;
/// The same in plain C++ on two lanes of the compiler's generic vectors (exact product errors by
/// splitting instead of fused operations, the C library's exponential), for a build without a
/// vector variant of its own: the WebAssembly build sums the `Portable` level with it
/// (KESTRANE_PORTABLE_KERNEL, WebAssembly SIMD).
void bremsstrahlungSpanPortable(const Span &span) noexcept;

/// Lanes of each variant (channels summed side by side).
inline constexpr int kLanesSse2 = 2;
inline constexpr int kLanesAvx2 = 4;
inline constexpr int kLanesAvx512 = 8;
inline constexpr int kLanesPortable = 2;

} // namespace calc::kernel
