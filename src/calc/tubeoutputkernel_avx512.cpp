// The inner sum on AVX-512 (F, CD, DQ and BW, which the vector library needs together); this file
// is compiled for that instruction set only.
#include <sleef.h>
#include <xsimd/xsimd.hpp>

#include "tubeoutputkernel.h"

namespace calc::kernel {

inline __m512d vectorExponential(__m512d x) noexcept
{
    return Sleef_expd8_u10avx512f(x);
}

} // namespace calc::kernel

#include "tubeoutputkernel.inl"

namespace calc::kernel {

static_assert(Lanes<xsimd::avx512dq>::kSize == kLanesAvx512);

void bremsstrahlungSpanAvx512(const Span &span) noexcept
{
    bremsstrahlungSpan<xsimd::avx512dq>(span);
}

} // namespace calc::kernel
