// The inner sum on AVX-512 (F, CD, DQ and BW, which the vector library needs together); this file
// is compiled for that instruction set only.
#include <xsimd/xsimd.hpp>

#include "tubeoutputkernel.h"
#include "tubeoutputkernel.inl"

namespace calc::kernel {

static_assert(Lanes<xsimd::avx512dq>::kSize == kLanesAvx512);

void bremsstrahlungSpanAvx512(const Span &span) noexcept
{
    bremsstrahlungSpan<xsimd::avx512dq>(span);
}

} // namespace calc::kernel
