// The inner sum on AVX2 with FMA; this file is compiled for that instruction set only.
#include <xsimd/xsimd.hpp>

#include "tubeoutputkernel.h"
#include "tubeoutputkernel.inl"

namespace calc::kernel {

static_assert(Lanes<xsimd::fma3<xsimd::avx2>>::kSize == kLanesAvx2);

void bremsstrahlungSpanAvx2(const Span &span) noexcept
{
    bremsstrahlungSpan<xsimd::fma3<xsimd::avx2>>(span);
}

} // namespace calc::kernel
