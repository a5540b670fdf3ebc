#pragma once

#include <vector>

#include "calcstate.h"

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

/// How `computeTubeOutputWith` runs.
struct FastPathOptions
{
    SimdLevel level = bestSimdLevel(); ///< an unsupported level falls back to `Portable`
    /// 0: decide by the amount of work (the calling thread alone for small inputs, otherwise the
    /// shared pool with one helper per further hardware thread); 1: the calling thread alone;
    /// n > 1: the calling thread and n - 1 helpers of the pool, whatever the amount of work.
    int threads = 0;
};

/// `computeTubeOutput` with a chosen instruction set and thread count. The result does not
/// depend on the thread count; with `Portable` it equals `computeTubeOutputReference` bit for bit.
void computeTubeOutputWith(CalcState &state, double cot, int channelWidthMode,
                           const FastPathOptions &options);

} // namespace calc
