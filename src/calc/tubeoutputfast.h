#pragma once

#include <vector>

#include "tubeoutput.h"

namespace calc {

/// The instruction sets the fast tube output can sum its channels with.
enum class SimdLevel
{
    Portable, ///< no vector code: each channel through `bremsstrahlungChannel`, exact as written
    Sse2,     ///< 2 channels per lane group
    Avx2,     ///< AVX2 with FMA, 4 channels
    Avx512,   ///< AVX-512 F/CD/DQ/BW, 8 channels
};

/// Short name of a level ("portable", "sse2", "avx2", "avx512").
const char *simdLevelName(SimdLevel level);

/// The levels built into this program that the processor and the operating system support, in
/// rising order; always starts with `Portable`.
std::vector<SimdLevel> supportedSimdLevels();

/// The last of `supportedSimdLevels()`: what `computeTubeOutput` uses.
SimdLevel bestSimdLevel();

/// Terms of a channel's sum between exactly formed exponentials in the fast path: the longest
/// power of two that keeps the deviation table of test_fastpath below 1e-13 (5.7e-14 with 32,
/// 2.3e-13 with 64).
inline constexpr int kAnchorEvery = 32;

/// How `computeTubeOutputWith` runs.
struct FastPathOptions
{
    SimdLevel level = bestSimdLevel(); ///< an unsupported level falls back to `Portable`
    /// 0: decide by the amount of work (the calling thread alone for small inputs, otherwise the
    /// shared pool with one helper per further hardware thread); 1: the calling thread alone;
    /// n > 1: the calling thread and n - 1 helpers of the pool, whatever the amount of work.
    int threads = 0;
    /// Terms from one exactly formed exponential to the next (1: every exponential formed
    /// exactly); a recurrence carries it between them. SSE2, without fused multiply-add, forms
    /// every exponential exactly whatever this says.
    int anchorEvery = kAnchorEvery;
};

/// The tube output the calculation uses: the contract of `computeTubeOutputReference`
/// (tubeoutput.h) and the same sums (every channel's terms in the same order, T by repeated
/// addition of w, the K lines and the steps accumulated by the same `addStepWithKLines`,
/// `out.stepSpectrum` left the same), computed on SIMD lanes across channels and, for large inputs,
/// on the helper threads of a persistent pool. The terms are formed without division: the
/// attenuation exponent as (-mu * cot / D) * (X^2 - T^2) with the coefficient formed once per
/// channel and step, the factors of T alone (with 1 / S) once per channel and step of T from one
/// reciprocal, the factor of X in front of B once per channel sum, and the exponential by SLEEF's
/// FMA polynomials every `kAnchorEvery` terms with a recurrence between them (see
/// tubeoutputkernel.h). Values therefore differ from the reference in the last bits (below 1e-13
/// relative over the deviation table of test_fastpath, never more than 1e-12); channel sums below
/// 1e-280, whose terms lie under the normal range, are taken from the reference loop itself.
/// Results do not depend on the number of threads.
/// Thread-safe for distinct outputs (`in.muTungsten` is only read and may be shared); concurrent
/// calls take turns on the pool, a call that finds it busy runs on its own thread.
void computeTubeOutput(const TubeOutputInput &in, TubeOutputChannels &out);

/// `computeTubeOutput` with a chosen instruction set and thread count. The result does not
/// depend on the thread count; with `Portable` it equals `computeTubeOutputReference` bit for bit
/// (in a build with KESTRANE_PORTABLE_KERNEL, the WebAssembly one, `Portable` sums through the
/// plain C++ kernel instead, within the bound above).
void computeTubeOutputWith(const TubeOutputInput &in, TubeOutputChannels &out,
                           const FastPathOptions &options);

} // namespace calc
