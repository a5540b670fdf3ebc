// The body of every SIMD variant of the inner sums (see tubeoutputkernel.h). Included by one
// translation unit per instruction set, after <xsimd/xsimd.hpp>, and instantiated there only.
// Compiled with -ffp-contract=off: every product and sum is rounded as written, and the only fused
// operations are the explicit ones below.

#include <cmath>
#include <type_traits>

namespace calc::kernel {

namespace {

template <class Arch> struct Lanes
{
    using Batch = xsimd::batch<double, Arch>;
    static constexpr int kSize = static_cast<int>(Batch::size);

    /// 0, 1, 2, ... per lane.
    static Batch iota() noexcept
    {
        alignas(64) double values[kSize];
        for (int j = 0; j < kSize; ++j) {
            values[j] = j;
        }
        return Batch::load_aligned(values);
    }
};

/// Fused multiply-adds, rounded once: a * b + c and a * b - c. The vector library maps
/// them to the instructions for AVX2 with FMA; for AVX-512 it composes them from a product and a
/// sum, so that variant names the instructions itself.
template <class Arch>
xsimd::batch<double, Arch> fusedAdd(const xsimd::batch<double, Arch> &a,
                                    const xsimd::batch<double, Arch> &b,
                                    const xsimd::batch<double, Arch> &c) noexcept
{
#if defined(__AVX512F__)
    if constexpr (std::is_base_of_v<xsimd::avx512f, Arch>) {
        return _mm512_fmadd_pd(a, b, c);
    }
#endif
    return xsimd::fma(a, b, c);
}

template <class Arch>
xsimd::batch<double, Arch> fusedSubtract(const xsimd::batch<double, Arch> &a,
                                         const xsimd::batch<double, Arch> &b,
                                         const xsimd::batch<double, Arch> &c) noexcept
{
#if defined(__AVX512F__)
    if constexpr (std::is_base_of_v<xsimd::avx512f, Arch>) {
        return _mm512_fmsub_pd(a, b, c);
    }
#endif
    return xsimd::fms(a, b, c);
}

/// Below this the vector exponential flushes to 0 where the C library still gives subnormal
/// values (down to about -745.13, where both give 0); such lanes, and NaN, are recomputed with
/// std::exp.
constexpr double kExpNormalFloor = -708.3964185322641;
constexpr double kExpZeroBelow = -745.2;

template <class Arch>
xsimd::batch<double, Arch> expOrLibrary(const xsimd::batch<double, Arch> &x,
                                        const xsimd::batch_bool<double, Arch> &active) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    Batch e = xsimd::exp(x);
    const auto outside = active & !(x >= Batch(kExpNormalFloor)) & !(x < Batch(kExpZeroBelow));
    if (xsimd::any(outside)) {
        constexpr int n = Lanes<Arch>::kSize;
        alignas(64) double xs[n];
        alignas(64) double es[n];
        x.store_aligned(xs);
        e.store_aligned(es);
        for (int j = 0; j < n; ++j) {
            if (!(xs[j] >= kExpNormalFloor) && !(xs[j] < kExpZeroBelow)) {
                es[j] = std::exp(xs[j]);
            }
        }
        e = Batch::load_aligned(es);
    }
    return e;
}

/// What the terms of one lane group take from T alone, per step k of T: T itself, the
/// polynomial of B, 1 + 511 / T and S, one batch each.
template <class Arch> struct Memo
{
    static constexpr int kT = 0;
    static constexpr int kPolynomial = 1;
    static constexpr int kQ = 2;
    static constexpr int kS = 3;

    double *base;

    double *at(int k, int field) const
    {
        return base + (static_cast<long>(k) * kMemoFields + field) * Lanes<Arch>::kSize;
    }
};

/// Fills the memo for the lane group of channels first.. up to Xmax; returns the number of
/// steps of T stored (the run of the lowest channel, the longest of the group).
template <class Arch> int fillMemo(const Span &span, int first, const Memo<Arch> &memo) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    const Batch w(span.w);
    const Batch Xmax(span.Xmax);
    const Batch one(1.0);
    // E = i * w per lane, i exact as a double.
    const Batch E = (Batch(static_cast<double>(first)) + Lanes<Arch>::iota()) * w;
    Batch T = E;
    int k = 0;
    while (xsimd::any(T <= Xmax)) {
        const Batch y = E / T;
        // y^2 is exact to rounding; e2 is its rounding error (exact with a fused multiply-add), so
        // y^3 and y^4 below are rounded once from nearly exact products, as the C library's pow
        // rounds them. Without a fused multiply-add e2 is 0 and they are plain products.
        const Batch y2 = y * y;
        const Batch e2 = fusedSubtract<Arch>(y, y, y2);
        const Batch y3 = fusedAdd<Arch>(y2, y, e2 * y);
        const Batch y4 = fusedAdd<Arch>(y2, y2, Batch(2.0) * y2 * e2);
        const Batch polynomial =
            one - Batch(5.049) * y + Batch(10.847) * y2 - Batch(10.516) * y3 + Batch(3.842) * y4;
        const Batch S = Batch(1036.1) * xsimd::exp(Batch(-0.04695) * T) + Batch(202.41);
        T.store_aligned(memo.at(k, Memo<Arch>::kT));
        polynomial.store_aligned(memo.at(k, Memo<Arch>::kPolynomial));
        (one + Batch(511.0) / T).store_aligned(memo.at(k, Memo<Arch>::kQ));
        S.store_aligned(memo.at(k, Memo<Arch>::kS));
        T = T + w;
        ++k;
    }
    return k;
}

/// The sums of one lane group for one waveform step from the memo, each term formed in the
/// order the model writes it.
template <class Arch>
xsimd::batch<double, Arch> sumStep(const Span &span, const StepTerms &step,
                                   const xsimd::batch<double, Arch> &negMu, const Memo<Arch> &memo,
                                   int count) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    const Batch X(step.X);
    const Batch X2(step.X2);
    const Batch A(step.A);
    const Batch D(step.D);
    const Batch cot(span.cot);
    Batch sum(0.0);
    for (int k = 0; k < count; ++k) {
        const Batch T = Batch::load_aligned(memo.at(k, Memo<Arch>::kT));
        const auto active = T <= X;
        if (!xsimd::any(active)) {
            break;
        }
        const Batch B = A * Batch::load_aligned(memo.at(k, Memo<Arch>::kPolynomial));
        const Batch d = cot * (X2 - T * T) / D;
        const Batch attenuation = expOrLibrary<Arch>(negMu * d, active);
        const Batch term = attenuation * B * Batch::load_aligned(memo.at(k, Memo<Arch>::kQ)) /
                           Batch::load_aligned(memo.at(k, Memo<Arch>::kS));
        sum = xsimd::select(active, sum + term, sum);
    }
    return sum;
}

template <class Arch> void bremsstrahlungSpan(const Span &span) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    constexpr int n = Lanes<Arch>::kSize;
    const Memo<Arch> memo{span.memo};
    for (int first = span.first; first <= span.last; first += n) {
        const int count = fillMemo<Arch>(span, first, memo);
        const Batch negMu = -Batch::load_unaligned(span.mu + first);
        for (int s = 0; s < span.stepCount; ++s) {
            const StepTerms &step = span.steps[s];
            if (first > step.last) {
                continue;
            }
            const Batch sum = sumStep<Arch>(span, step, negMu, memo, count);
            double *row = span.rows + static_cast<long>(s) * span.rowStride;
            const int stored = (step.last < span.last ? step.last : span.last) - first + 1;
            if (stored >= n) {
                sum.store_unaligned(row + first);
            } else {
                alignas(64) double sums[n];
                sum.store_aligned(sums);
                for (int j = 0; j < stored; ++j) {
                    row[first + j] = sums[j];
                }
            }
        }
    }
}

} // namespace

} // namespace calc::kernel
