#pragma once

// The inner sums of the tube output for a span of channels over all waveform steps, one SIMD
// variant per instruction set. Each variant lives in its own translation unit compiled for its
// instruction set; this header holds only plain data and constants, no inline function that
// the variants could share.

namespace calc::kernel {

/// The quantities of one waveform step that the inner sum uses, each computed once exactly as
/// the model writes it (their values equal those the straightforward loop forms per term).
struct StepTerms
{
    double X;  ///< instantaneous voltage, kV
    double X2; ///< X * X
    double A;  ///< 0.03658 + 0.000029 * X, the factor in front of the polynomial of B
    double D;  ///< 19.3 * C(X)
    int last;  ///< highest channel of the step (1 when it computes none)
};

/// Channels first..last of every waveform step.
struct Span
{
    const double *mu;       ///< tungsten attenuation per channel, per cm, valid up to last + 15
    double w;               ///< channel width, keV
    double cot;             ///< cotangent of the target angle
    const StepTerms *steps; ///< stepCount steps
    int stepCount;
    double Xmax;   ///< the largest X of the steps
    double *rows;  ///< sum of step s, channel i at rows[s * rowStride + i]
    int rowStride; ///< at least 751
    double *memo;  ///< scratch, 64-byte aligned: kMemoFields * lanes * (Xmax / w + 2) doubles
    int first;     ///< first channel, at least 1
    int last;      ///< last channel, at most 750
};

/// Values kept per lane and step of T (see `bremsstrahlungSpan*`).
inline constexpr int kMemoFields = 4;

/// For each step s and each channel i of the span with i <= steps[s].last, rows[s][i] = the sum
/// over T = E, E + w, E + 2w, ... (repeated addition) while T <= X of
/// exp(-mu * d) * B * (1 + 511 / T) / S, terms added in that order. Lanes are channels; a lane
/// whose T has passed X adds nothing more. What depends on T alone (T, the polynomial of B,
/// 1 + 511 / T and S) is formed once per channel and step of T and used by every waveform step;
/// its value is the same whichever step uses it. Exponents below the normal range of the vector
/// exponential (and NaN) are taken by the C library's exp.
void bremsstrahlungSpanSse2(const Span &span) noexcept;
void bremsstrahlungSpanAvx2(const Span &span) noexcept;
void bremsstrahlungSpanAvx512(const Span &span) noexcept;

/// Lanes of each variant (channels summed side by side).
inline constexpr int kLanesSse2 = 2;
inline constexpr int kLanesAvx2 = 4;
inline constexpr int kLanesAvx512 = 8;

} // namespace calc::kernel
