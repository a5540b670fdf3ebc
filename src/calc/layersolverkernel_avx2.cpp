// The layer solver's sums on AVX2 with FMA; this file is compiled for that instruction set only.
#include <sleef.h>
#include <xsimd/xsimd.hpp>

#include "layersolverkernel.h"

namespace calc::kernel {

namespace {

inline __m256d exponentialOf(__m256d x) noexcept
{
    return Sleef_expd4_u10avx2(x);
}

} // namespace

} // namespace calc::kernel

#include "layersolverkernel.inl"

namespace calc::kernel {

TransmissionSums transmissionSumsAvx2(const double *weight, const double *mu, int count,
                                      double t) noexcept
{
    return transmissionSums<xsimd::fma3<xsimd::avx2>>(weight, mu, count, t);
}

} // namespace calc::kernel
