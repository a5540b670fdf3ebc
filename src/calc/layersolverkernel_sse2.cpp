// The layer solver's sums on SSE2 (every x86-64 processor); this file is compiled for that
// instruction set only.
#include <sleef.h>
#include <xsimd/xsimd.hpp>

#include "layersolverkernel.h"

namespace calc::kernel {

namespace {

inline __m128d exponentialOf(__m128d x) noexcept
{
    return Sleef_expd2_u10sse2(x);
}

} // namespace

} // namespace calc::kernel

#include "layersolverkernel.inl"

namespace calc::kernel {

TransmissionSums transmissionSumsSse2(const double *weight, const double *mu, int count,
                                      double t) noexcept
{
    return transmissionSums<xsimd::sse2>(weight, mu, count, t);
}

} // namespace calc::kernel
