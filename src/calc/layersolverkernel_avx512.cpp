// The layer solver's sums on AVX-512 (F, CD, DQ and BW, which the vector library needs
// together); this file is compiled for that instruction set only.
#include <sleef.h>
#include <xsimd/xsimd.hpp>

#include "layersolverkernel.h"

namespace calc::kernel {

namespace {

inline __m512d exponentialOf(__m512d x) noexcept
{
    return Sleef_expd8_u10avx512f(x);
}

} // namespace

} // namespace calc::kernel

#include "layersolverkernel.inl"

namespace calc::kernel {

TransmissionSums transmissionSumsAvx512(const double *weight, const double *mu, int count,
                                        double t) noexcept
{
    return transmissionSums<xsimd::avx512dq>(weight, mu, count, t);
}

} // namespace calc::kernel
