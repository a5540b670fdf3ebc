// The inner sum on AVX2 with FMA; this file is compiled for that instruction set only.
#include <sleef.h>
#include <xsimd/xsimd.hpp>

#include "tubeoutputkernel.h"

namespace calc::kernel {

inline __m256d vectorExponential(__m256d x) noexcept
{
    return Sleef_expd4_u10avx2(x);
}

} // namespace calc::kernel

#include "tubeoutputkernel.inl"

namespace calc::kernel {

static_assert(Lanes<xsimd::fma3<xsimd::avx2>>::kSize == kLanesAvx2);

void bremsstrahlungSpanAvx2(const Span &span) noexcept
{
    bremsstrahlungSpan<xsimd::fma3<xsimd::avx2>>(span);
}

} // namespace calc::kernel
