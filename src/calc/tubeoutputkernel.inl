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

/// What the terms of one lane group take from T alone, for one block of steps of T: per step
/// j of the block T (for the end of a lane's sum), T^2 rounded, its rounding error
/// T^2 - fl(T^2) and the factor F, one batch each. Then, per waveform step, the lane group's
/// running sum, its coefficient a and the last increment of T with its c (see `sumBlock`).
template <class Arch> struct Memo
{
    static constexpr int kT = 0;
    static constexpr int kT2 = 1;
    static constexpr int kT2Error = 2;
    static constexpr int kF = 3;

    static constexpr int kSum = 0;
    static constexpr int kA = 1;
    static constexpr int kIncrement = 2;
    static constexpr int kC = 3;

    double *base;
    int blockTerms;

    double *at(int j, int field) const
    {
        return base + (static_cast<long>(j) * kMemoFields + field) * Lanes<Arch>::kSize;
    }

    double *ofStep(int s, int field) const
    {
        return base + (static_cast<long>(blockTerms) * kMemoFields +
                       static_cast<long>(s) * kStepFields + field) *
                          Lanes<Arch>::kSize;
    }
};

/// The steps of T of one lane group, handed out a block at a time. A block ends after
/// anchorEvery steps, or where some lane's T grows by another amount than at the start of the
/// block (a binade crossing, or a tie of the rounding): within a block every lane's T is
/// T0 + j d exactly.
template <class Arch> class BlockFiller
{
public:
    using Batch = xsimd::batch<double, Arch>;

    BlockFiller(const Span &span, int first) noexcept
        : m_w(span.w)
        , m_Xmax(span.Xmax)
        , m_E((Batch(static_cast<double>(first)) + Lanes<Arch>::iota()) * m_w) // i exact
        , m_T(m_E)
        , m_previous(m_E)
        , m_increment(0.0)
        , m_blockTerms(span.anchorEvery)
    {}

    /// Fills the next block into the memo; returns its length, 0 when every lane is past Xmax.
    int fill(const Memo<Arch> &memo) noexcept
    {
        const Batch one(1.0);
        int j = 0;
        while (j < m_blockTerms && xsimd::any(m_T <= m_Xmax)) {
            // T - previous is exact: T <= 2 previous.
            if (j >= 2 && xsimd::any(m_T - m_previous != m_increment)) {
                break;
            }
            if (j == 1) {
                m_increment = m_T - m_previous;
            }
            const Batch &T = m_T;
            const Batch S =
                Batch(1036.1) * exponential<Arch>(Batch(-0.04695) * T) + Batch(202.41);
            // The one division: 1 / (T S) gives both 1 / T and 1 / S.
            const Batch reciprocal = one / (T * S);
            const Batch inverseT = S * reciprocal;
            const Batch inverseS = T * reciprocal;
            // y = E / T, corrected by its residual (exact with a fused multiply-add) to the
            // rounded quotient in nearly every case, so that y is 1 exactly at T = E as in the
            // reference.
            const Batch y0 = m_E * inverseT;
            const Batch y = fusedAdd<Arch>(-fusedSubtract<Arch>(y0, T, m_E), inverseT, y0);
            // y^2 is exact to rounding; e2 is its rounding error (exact with a fused
            // multiply-add), so y^3 and y^4 below are rounded once from nearly exact products, as
            // the C library's pow rounds them. Without a fused multiply-add e2 is 0 and they are
            // plain products.
            const Batch y2 = y * y;
            const Batch e2 = fusedSubtract<Arch>(y, y, y2);
            const Batch y3 = fusedAdd<Arch>(y2, y, e2 * y);
            const Batch y4 = fusedAdd<Arch>(y2, y2, Batch(2.0) * y2 * e2);
            const Batch polynomial = one - Batch(5.049) * y + Batch(10.847) * y2 -
                                     Batch(10.516) * y3 + Batch(3.842) * y4;
            const Batch F = polynomial * (one + Batch(511.0) * inverseT) * inverseS;
            const Batch T2 = T * T;
            T.store_aligned(memo.at(j, Memo<Arch>::kT));
            T2.store_aligned(memo.at(j, Memo<Arch>::kT2));
            fusedSubtract<Arch>(T, T, T2).store_aligned(memo.at(j, Memo<Arch>::kT2Error));
            F.store_aligned(memo.at(j, Memo<Arch>::kF));
            m_previous = m_T;
            m_T = m_T + m_w;
            ++j;
        }
        return j;
    }

private:
    const Batch m_w;
    const Batch m_Xmax;
    const Batch m_E;
    Batch m_T;
    Batch m_previous;
    Batch m_increment;
    const int m_blockTerms;
};

/// The number of leading block entries whose lowest lane has T <= X (that lane's T is the
/// smallest of the group at every step, so no lane has a term beyond them).
template <class Arch> int termsOfStep(const Memo<Arch> &memo, int length, double X) noexcept
{
    int low = 0;
    int high = length;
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

/// Adds block entries 0..terms-1 to `sum` with every exponential formed directly.
template <class Arch>
void addDirectly(xsimd::batch<double, Arch> &sum, const xsimd::batch<double, Arch> &X,
                 const xsimd::batch<double, Arch> &X2, const xsimd::batch<double, Arch> &a,
                 const Memo<Arch> &memo, int terms) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    for (int j = 0; j < terms; ++j) {
        const Batch T = Batch::load_aligned(memo.at(j, Memo<Arch>::kT));
        const Batch exponent = a * (X2 - Batch::load_aligned(memo.at(j, Memo<Arch>::kT2)));
        const Batch term =
            exponential<Arch>(exponent) * Batch::load_aligned(memo.at(j, Memo<Arch>::kF));
        sum = xsimd::select(T <= X, sum + term, sum);
    }
}

/// Adds block entries 0..terms-1 of one waveform step to the lane group's sum of that step: the
/// inner loop, with no division. The exponent of entry j is a (X^2 - T_j^2), a = -mu cot / D per
/// lane.
template <class Arch>
void sumBlock(const StepTerms &step, const Memo<Arch> &memo, int s, int terms) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    const Batch X(step.X);
    const Batch X2(step.X2);
    const Batch a = Batch::load_aligned(memo.ofStep(s, Memo<Arch>::kA));
    Batch sum = Batch::load_aligned(memo.ofStep(s, Memo<Arch>::kSum));
    if constexpr (!kFusedInstructions<Arch>) {
        addDirectly<Arch>(sum, X, X2, a, memo, terms);
        sum.store_aligned(memo.ofStep(s, Memo<Arch>::kSum));
        return;
    }
    const Batch negligible(kNegligibleExponent);
    const Batch T0 = Batch::load_aligned(memo.at(0, Memo<Arch>::kT));
    const Batch T20 = Batch::load_aligned(memo.at(0, Memo<Arch>::kT2));
    const Batch error0 = Batch::load_aligned(memo.at(0, Memo<Arch>::kT2Error));
    // X^2 - T0^2 = s0 + (s0Error - error0) exactly, s0 as the straightforward loop rounds it
    // (Fast2Sum: X^2 >= T0^2 in every lane that has terms).
    const Batch s0 = X2 - T20;
    const Batch s0Error = (X2 - s0) - T20;
    const Batch exponent = a * s0;
    const Batch exponentLow = fusedSubtract<Arch>(a, s0, exponent) + a * (s0Error - error0);
    // Lanes whose exponents stay below the negligible one over the block add 0; a lane that
    // starts below it and rises above it needs every term of the block.
    const auto active = T0 <= X;
    const Batch exponentEnd = a * (X2 - Batch::load_aligned(memo.at(terms - 1, Memo<Arch>::kT2)));
    const auto dead = active & (exponentEnd < negligible);
    if (xsimd::any(active & !dead & (exponent < negligible))) {
        addDirectly<Arch>(sum, X, X2, a, memo, terms);
        sum.store_aligned(memo.ofStep(s, Memo<Arch>::kSum));
        return;
    }
    // e = exp(a (X^2 - T0^2)) of the exact exponent.
    Batch e = exponential<Arch>(exponent);
    e = fusedAdd<Arch>(e, exponentLow, e);
    Batch r(1.0);
    Batch c(1.0);
    if (terms > 1) {
        // With T_j = T0 + j d: r = exp(-a d (2 T0 + d)), c = exp(-2 a d^2), the exponent of r in
        // double-double (Fast2Sum for 2 T0 + d, the products' errors by fused operations). c
        // changes with d alone, that is at binade crossings: it is kept per step.
        const Batch d = Batch::load_aligned(memo.at(1, Memo<Arch>::kT)) - T0;
        const Batch q = (T0 + T0) + d;
        const Batch qError = d - (q - (T0 + T0));
        const Batch p = d * q;
        const Batch pLow = fusedSubtract<Arch>(d, q, p) + d * qError;
        const Batch l = a * p;
        const Batch lLow = fusedSubtract<Arch>(a, p, l) + a * pLow;
        r = exponential<Arch>(-l);
        r = fusedAdd<Arch>(-r, lLow, r);
        if (xsimd::all(d == Batch::load_aligned(memo.ofStep(s, Memo<Arch>::kIncrement)))) {
            c = Batch::load_aligned(memo.ofStep(s, Memo<Arch>::kC));
        } else {
            c = exponential<Arch>(Batch(-2.0) * a * (d * d));
            d.store_aligned(memo.ofStep(s, Memo<Arch>::kIncrement));
            c.store_aligned(memo.ofStep(s, Memo<Arch>::kC));
        }
    }
    e = xsimd::select(dead, Batch(0.0), e);
    r = xsimd::select(dead, Batch(1.0), r);
    c = xsimd::select(dead, Batch(1.0), c);
    for (int j = 0; j < terms; ++j) {
        const Batch T = Batch::load_aligned(memo.at(j, Memo<Arch>::kT));
        const Batch T2 = Batch::load_aligned(memo.at(j, Memo<Arch>::kT2));
        // e follows the exact exponent a (X^2 - T^2) = a (sj + sjError - error); the
        // straightforward loop's is a sj, e times 1 + a (error - sjError) to first order.
        const Batch sj = X2 - T2;
        const Batch sjError = (X2 - sj) - T2;
        const Batch correction =
            a * (Batch::load_aligned(memo.at(j, Memo<Arch>::kT2Error)) - sjError);
        const Batch term =
            fusedAdd<Arch>(e, correction, e) * Batch::load_aligned(memo.at(j, Memo<Arch>::kF));
        sum = xsimd::select(T <= X, sum + term, sum);
        e = e * r;
        r = r * c;
    }
    sum.store_aligned(memo.ofStep(s, Memo<Arch>::kSum));
}

template <class Arch> void bremsstrahlungSpan(const Span &span) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    constexpr int n = Lanes<Arch>::kSize;
    const Memo<Arch> memo{span.memo, span.anchorEvery};
    for (int first = span.first; first <= span.last; first += n) {
        const Batch negMu = -Batch::load_unaligned(span.mu + first);
        for (int s = 0; s < span.stepCount; ++s) {
            Batch(0.0).store_aligned(memo.ofStep(s, Memo<Arch>::kSum));
            (negMu * Batch(span.steps[s].cotOverD)).store_aligned(memo.ofStep(s, Memo<Arch>::kA));
            Batch(0.0).store_aligned(memo.ofStep(s, Memo<Arch>::kIncrement));
        }
        // Block by block: every step adds the block's terms in the order of T.
        BlockFiller<Arch> filler(span, first);
        for (int length = filler.fill(memo); length > 0; length = filler.fill(memo)) {
            for (int s = 0; s < span.stepCount; ++s) {
                const StepTerms &step = span.steps[s];
                const int terms = first > step.last ? 0 : termsOfStep<Arch>(memo, length, step.X);
                if (terms > 0) {
                    sumBlock<Arch>(step, memo, s, terms);
                }
            }
        }
        for (int s = 0; s < span.stepCount; ++s) {
            const StepTerms &step = span.steps[s];
            if (first > step.last) {
                continue;
            }
            const Batch sum =
                Batch::load_aligned(memo.ofStep(s, Memo<Arch>::kSum)) * Batch(step.A);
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
