// The body of every SIMD variant of the inner sums (see tubeoutputkernel.h). Included by one
// translation unit per instruction set, after <xsimd/xsimd.hpp> and after that unit's
// `vectorExponential`, SLEEF's exponential of its registers (FMA polynomials with no division,
// 1.0 ulp); instantiated there only. Compiled with
// -ffp-contract=off: every product and sum is rounded as written, and the only fused operations
// are the explicit ones below.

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

template <class Arch>
xsimd::batch<double, Arch> exponential(const xsimd::batch<double, Arch> &x) noexcept
{
    return vectorExponential(x);
}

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

/// Whether the fused operations are single instructions rounded once (FMA3, AVX-512), as the
/// recurrence's double-double corrections need; SSE2 forms every exponential directly.
template <class Arch>
inline constexpr bool kFusedInstructions = std::is_base_of_v<xsimd::fma3<xsimd::avx2>, Arch> ||
                                           std::is_base_of_v<xsimd::avx512f, Arch>;

/// What the terms of one lane group take from T alone, per step k of T: T (for the end of a
/// lane's sum), T^2 rounded, its rounding error T^2 - fl(T^2) and the factor F, one batch each;
/// and the anchors of the exponential's recurrence: the steps of T that start a block, in
/// rising order, then the number of steps stored.
template <class Arch> struct Memo
{
    static constexpr int kT = 0;
    static constexpr int kT2 = 1;
    static constexpr int kT2Error = 2;
    static constexpr int kF = 3;

    double *base;
    int *anchors;

    double *at(int k, int field) const
    {
        return base + (static_cast<long>(k) * kMemoFields + field) * Lanes<Arch>::kSize;
    }
};

/// Fills the memo for the lane group of channels first.. up to Xmax; returns the number of
/// steps of T stored (the run of the lowest channel, the longest of the group). A block of the
/// recurrence ends after anchorEvery steps, or where some lane's T grows by another amount than
/// at the start of the block (a binade crossing, or a tie of the rounding).
template <class Arch> int fillMemo(const Span &span, int first, const Memo<Arch> &memo) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    const Batch w(span.w);
    const Batch Xmax(span.Xmax);
    const Batch one(1.0);
    // E = i * w per lane, i exact as a double.
    const Batch E = (Batch(static_cast<double>(first)) + Lanes<Arch>::iota()) * w;
    Batch T = E;
    Batch previous = E;
    Batch increment(0.0);
    int k = 0;
    int anchors = 0;
    int blockStart = 0;
    while (xsimd::any(T <= Xmax)) {
        // T - previous is exact: T <= 2 previous.
        const int length = k - blockStart;
        if (k == 0 || length == span.anchorEvery ||
            (length >= 2 && xsimd::any(T - previous != increment))) {
            memo.anchors[anchors++] = k;
            blockStart = k;
        } else if (length == 1) {
            increment = T - previous;
        }
        const Batch S =
            Batch(1036.1) * exponential<Arch>(Batch(-0.04695) * T) + Batch(202.41);
        // The one division: 1 / (T S) gives both 1 / T and 1 / S.
        const Batch reciprocal = one / (T * S);
        const Batch inverseT = S * reciprocal;
        const Batch inverseS = T * reciprocal;
        // y = E / T, corrected by its residual (exact with a fused multiply-add) to the rounded
        // quotient in nearly every case, so that y is 1 exactly at T = E as in the reference.
        const Batch y0 = E * inverseT;
        const Batch y = fusedAdd<Arch>(-fusedSubtract<Arch>(y0, T, E), inverseT, y0);
        // y^2 is exact to rounding; e2 is its rounding error (exact with a fused multiply-add), so
        // y^3 and y^4 below are rounded once from nearly exact products, as the C library's pow
        // rounds them. Without a fused multiply-add e2 is 0 and they are plain products.
        const Batch y2 = y * y;
        const Batch e2 = fusedSubtract<Arch>(y, y, y2);
        const Batch y3 = fusedAdd<Arch>(y2, y, e2 * y);
        const Batch y4 = fusedAdd<Arch>(y2, y2, Batch(2.0) * y2 * e2);
        const Batch polynomial =
            one - Batch(5.049) * y + Batch(10.847) * y2 - Batch(10.516) * y3 + Batch(3.842) * y4;
        const Batch F = polynomial * (one + Batch(511.0) * inverseT) * inverseS;
        const Batch T2 = T * T;
        T.store_aligned(memo.at(k, Memo<Arch>::kT));
        T2.store_aligned(memo.at(k, Memo<Arch>::kT2));
        fusedSubtract<Arch>(T, T, T2).store_aligned(memo.at(k, Memo<Arch>::kT2Error));
        F.store_aligned(memo.at(k, Memo<Arch>::kF));
        previous = T;
        T = T + w;
        ++k;
    }
    memo.anchors[anchors] = k;
    return k;
}

/// The number of leading memo entries whose lowest lane has T <= X (that lane's T is the
/// smallest of the group at every step, so no lane has a term beyond them).
template <class Arch> int termsOfStep(const Memo<Arch> &memo, int count, double X) noexcept
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (*memo.at(middle, Memo<Arch>::kT) <= X) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

/// Exponents below this give terms under 1e-303, which no sum the caller relies on can notice.
constexpr double kNegligibleExponent = -700;

/// The terms k0..k1-1 of one lane group with every exponential formed directly.
template <class Arch>
void addDirectBlock(xsimd::batch<double, Arch> &sum, const xsimd::batch<double, Arch> &X,
                    const xsimd::batch<double, Arch> &X2, const xsimd::batch<double, Arch> &a,
                    const Memo<Arch> &memo, int k0, int k1) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    for (int k = k0; k < k1; ++k) {
        const Batch T = Batch::load_aligned(memo.at(k, Memo<Arch>::kT));
        const Batch exponent = a * (X2 - Batch::load_aligned(memo.at(k, Memo<Arch>::kT2)));
        const Batch term =
            exponential<Arch>(exponent) * Batch::load_aligned(memo.at(k, Memo<Arch>::kF));
        sum = xsimd::select(T <= X, sum + term, sum);
    }
}

/// The sums of one lane group for one waveform step from the memo: the inner loop, with no
/// division. `a` is -mu * cot / D per lane; the exponent of step k of T is a (X^2 - T_k^2).
template <class Arch>
xsimd::batch<double, Arch> sumStep(const StepTerms &step, const xsimd::batch<double, Arch> &a,
                                   const Memo<Arch> &memo, int count) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    const Batch X(step.X);
    const Batch X2(step.X2);
    const Batch negligible(kNegligibleExponent);
    Batch sum(0.0);
    if constexpr (!kFusedInstructions<Arch>) {
        addDirectBlock<Arch>(sum, X, X2, a, memo, 0, count);
        return sum * Batch(step.A);
    }
    // c depends on the increment of T alone, which changes only at binade crossings.
    Batch cIncrement(0.0);
    Batch cOfIncrement(1.0);
    for (int b = 0; memo.anchors[b] < count; ++b) {
        const int k0 = memo.anchors[b];
        const int k1 = memo.anchors[b + 1] < count ? memo.anchors[b + 1] : count;
        const Batch T0 = Batch::load_aligned(memo.at(k0, Memo<Arch>::kT));
        const Batch T20 = Batch::load_aligned(memo.at(k0, Memo<Arch>::kT2));
        const Batch error0 = Batch::load_aligned(memo.at(k0, Memo<Arch>::kT2Error));
        // X^2 - T0^2 = s + (sError - error0) exactly, s as the straightforward loop rounds it
        // (Fast2Sum: X^2 >= T0^2 in every lane that has terms).
        const Batch s = X2 - T20;
        const Batch sError = (X2 - s) - T20;
        const Batch exponent = a * s;
        const Batch exponentLow = fusedSubtract<Arch>(a, s, exponent) + a * (sError - error0);
        // Lanes whose exponents stay below the negligible one over the block add 0; a lane that
        // starts below it and rises above it needs every term of the block.
        const auto active = T0 <= X;
        const Batch exponentEnd =
            a * (X2 - Batch::load_aligned(memo.at(k1 - 1, Memo<Arch>::kT2)));
        const auto dead = active & (exponentEnd < negligible);
        if (xsimd::any(active & !dead & (exponent < negligible))) {
            addDirectBlock<Arch>(sum, X, X2, a, memo, k0, k1);
            continue;
        }
        // e = exp(a (X^2 - T0^2)) of the exact exponent.
        Batch e = exponential<Arch>(exponent);
        e = fusedAdd<Arch>(e, exponentLow, e);
        Batch r(1.0);
        Batch c(1.0);
        if (k1 - k0 > 1) {
            // With T_k = T0 + j d: r = exp(-a d (2 T0 + d)), c = exp(-2 a d^2), the exponent of r
            // in double-double (Fast2Sum for 2 T0 + d, the products' errors by fused operations).
            const Batch d = Batch::load_aligned(memo.at(k0 + 1, Memo<Arch>::kT)) - T0;
            const Batch q = (T0 + T0) + d;
            const Batch qError = d - (q - (T0 + T0));
            const Batch p = d * q;
            const Batch pLow = fusedSubtract<Arch>(d, q, p) + d * qError;
            const Batch l = a * p;
            const Batch lLow = fusedSubtract<Arch>(a, p, l) + a * pLow;
            r = exponential<Arch>(-l);
            r = fusedAdd<Arch>(-r, lLow, r);
            if (!xsimd::all(d == cIncrement)) {
                cIncrement = d;
                cOfIncrement = exponential<Arch>(Batch(-2.0) * a * (d * d));
            }
            c = cOfIncrement;
        }
        e = xsimd::select(dead, Batch(0.0), e);
        r = xsimd::select(dead, Batch(1.0), r);
        c = xsimd::select(dead, Batch(1.0), c);
        for (int k = k0; k < k1; ++k) {
            const Batch T = Batch::load_aligned(memo.at(k, Memo<Arch>::kT));
            const Batch T2 = Batch::load_aligned(memo.at(k, Memo<Arch>::kT2));
            // e follows the exact exponent a (X^2 - T^2) = a (sk + skError - error); the
            // straightforward loop's is a sk, e times 1 + a (error - skError) to first order.
            const Batch sk = X2 - T2;
            const Batch skError = (X2 - sk) - T2;
            const Batch correction =
                a * (Batch::load_aligned(memo.at(k, Memo<Arch>::kT2Error)) - skError);
            const Batch term =
                fusedAdd<Arch>(e, correction, e) * Batch::load_aligned(memo.at(k, Memo<Arch>::kF));
            sum = xsimd::select(T <= X, sum + term, sum);
            e = e * r;
            r = r * c;
        }
    }
    return sum * Batch(step.A);
}

template <class Arch> void bremsstrahlungSpan(const Span &span) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    constexpr int n = Lanes<Arch>::kSize;
    const Memo<Arch> memo{span.memo, span.anchors};
    for (int first = span.first; first <= span.last; first += n) {
        const int count = fillMemo<Arch>(span, first, memo);
        const Batch negMu = -Batch::load_unaligned(span.mu + first);
        for (int s = 0; s < span.stepCount; ++s) {
            const StepTerms &step = span.steps[s];
            if (first > step.last) {
                continue;
            }
            const Batch a = negMu * Batch(step.cotOverD);
            const Batch sum = sumStep<Arch>(step, a, memo, termsOfStep<Arch>(memo, count, step.X));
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
