// The inner sum on SSE2 (every x86-64 processor); this file is compiled for that instruction set
// only.
#include <sleef.h>
#include <xsimd/xsimd.hpp>

#include "tubeoutputkernel.h"

namespace calc::kernel {

inline __m128d vectorExponential(__m128d x) noexcept
{
    return Sleef_expd2_u10sse2(x);
}

} // namespace calc::kernel

#include "tubeoutputkernel.inl"

namespace calc::kernel {

static_assert(Lanes<xsimd::sse2>::kSize == kLanesSse2);

void bremsstrahlungSpanSse2(const Span &span) noexcept
{
    bremsstrahlungSpan<xsimd::sse2>(span);
}

} // namespace calc::kernel
