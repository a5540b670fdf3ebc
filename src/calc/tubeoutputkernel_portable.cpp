// The inner sums in plain C++ for builds without a vector variant of their own (WebAssembly): the
// algorithm of tubeoutputkernel.inl on two lanes of the compiler's generic vectors (WebAssembly
// SIMD with -msimd128, pairs of scalars without), the C library's exponential for SLEEF's, and the
// exact product errors of the recurrence formed by Dekker's splitting where the vector variants
// use fused multiply-adds. Compiled with -ffp-contract=off, as they are.

#include <cmath>
#include <cstring>

#include "tubeoutputkernel.h"

namespace calc::kernel {

namespace {

using Batch = double __attribute__((ext_vector_type(2)));
using Mask = long long __attribute__((ext_vector_type(2)));

Batch splat(double value) noexcept
{
    return Batch{value, value};
}

Batch load(const double *p) noexcept
{
    Batch v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(double *p, Batch v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

Batch select(Mask m, Batch a, Batch b) noexcept
{
    return __builtin_bit_cast(Batch, (__builtin_bit_cast(Mask, a) & m) |
                                         (__builtin_bit_cast(Mask, b) & ~m));
}

bool any(Mask m) noexcept
{
    return m[0] != 0 || m[1] != 0;
}

Batch exponential(Batch x) noexcept
{
    return Batch{std::exp(x[0]), std::exp(x[1])};
}

/// a * b - p exactly, for p the rounded product a * b (Dekker: both factors split into halves of
/// 26 bits, whose products are exact). Exact unless a product over- or underflows.
Batch productError(Batch a, Batch b, Batch p) noexcept
{
    const Batch splitter = splat(134217729.0); // 2^27 + 1
    const Batch ca = splitter * a;
    const Batch aHigh = ca - (ca - a);
    const Batch aLow = a - aHigh;
    const Batch cb = splitter * b;
    const Batch bHigh = cb - (cb - b);
    const Batch bLow = b - bHigh;
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

constexpr int kLanes = 2;

/// The memo of one lane group (see `Span::memo`): per step j of T and per waveform step s.
struct Memo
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
        return base + (static_cast<long>(j) * kMemoFields + field) * kLanes;
    }

    double *ofStep(int s, int field) const
    {
        return base + (static_cast<long>(blockTerms) * kMemoFields +
                       static_cast<long>(s) * kStepFields + field) *
                          kLanes;
    }
};

/// The steps of T of one lane group, a block at a time (see `BlockFiller` of the vector
/// variants): within a block every lane's T is T0 + j d exactly.
class BlockFiller final
{
public:
    BlockFiller(const Span &span, int first) noexcept
        : m_w(splat(span.w))
        , m_Xmax(splat(span.Xmax))
        , m_E(Batch{static_cast<double>(first), static_cast<double>(first + 1)} * m_w)
        , m_T(m_E)
        , m_previous(m_E)
        , m_increment(splat(0))
        , m_blockTerms(span.anchorEvery)
    {}

    int fill(const Memo &memo) noexcept
    {
        const Batch one = splat(1.0);
        int j = 0;
        while (j < m_blockTerms && any(m_T <= m_Xmax)) {
            if (j >= 2 && any(m_T - m_previous != m_increment)) {
                break;
            }
            if (j == 1) {
                m_increment = m_T - m_previous;
            }
            const Batch T = m_T;
            const Batch S = splat(1036.1) * exponential(splat(-0.04695) * T) + splat(202.41);
            const Batch reciprocal = one / (T * S);
            const Batch inverseT = S * reciprocal;
            const Batch inverseS = T * reciprocal;
            // y = E / T corrected by its residual y0 T - E (nearly exact) to the rounded quotient.
            const Batch y0 = m_E * inverseT;
            const Batch p = y0 * T;
            const Batch residual = (p - m_E) + productError(y0, T, p);
            const Batch y = y0 - residual * inverseT;
            const Batch y2 = y * y;
            const Batch e2 = productError(y, y, y2);
            const Batch y3 = y2 * y + e2 * y;
            const Batch y4 = y2 * y2 + splat(2.0) * y2 * e2;
            const Batch polynomial = one - splat(5.049) * y + splat(10.847) * y2 -
                                     splat(10.516) * y3 + splat(3.842) * y4;
            const Batch F = polynomial * (one + splat(511.0) * inverseT) * inverseS;
            const Batch T2 = T * T;
            store(memo.at(j, Memo::kT), T);
            store(memo.at(j, Memo::kT2), T2);
            store(memo.at(j, Memo::kT2Error), productError(T, T, T2));
            store(memo.at(j, Memo::kF), F);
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

/// Leading block entries whose lower lane has T <= X (that lane's T is the smaller one).
int termsOfStep(const Memo &memo, int length, double X) noexcept
{
    int low = 0;
    int high = length;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (*memo.at(middle, Memo::kT) <= X) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

constexpr double kNegligibleExponent = -700;

void addDirectly(Batch &sum, Batch X, Batch X2, Batch a, const Memo &memo, int terms) noexcept
{
    for (int j = 0; j < terms; ++j) {
        const Batch T = load(memo.at(j, Memo::kT));
        const Batch term =
            exponential(a * (X2 - load(memo.at(j, Memo::kT2)))) * load(memo.at(j, Memo::kF));
        sum = select(T <= X, sum + term, sum);
    }
}

/// One waveform step's terms of the block, by the recurrence between exact exponentials (the
/// vector variants' `sumBlock`).
void sumBlock(const StepTerms &step, const Memo &memo, int s, int terms) noexcept
{
    const Batch X = splat(step.X);
    const Batch X2 = splat(step.X2);
    const Batch a = load(memo.ofStep(s, Memo::kA));
    Batch sum = load(memo.ofStep(s, Memo::kSum));
    const Batch negligible = splat(kNegligibleExponent);
    const Batch T0 = load(memo.at(0, Memo::kT));
    const Batch T20 = load(memo.at(0, Memo::kT2));
    const Batch error0 = load(memo.at(0, Memo::kT2Error));
    const Batch s0 = X2 - T20;
    const Batch s0Error = (X2 - s0) - T20;
    const Batch exponent = a * s0;
    const Batch exponentLow = productError(a, s0, exponent) + a * (s0Error - error0);
    const Mask active = T0 <= X;
    const Batch exponentEnd = a * (X2 - load(memo.at(terms - 1, Memo::kT2)));
    const Mask dead = active & (exponentEnd < negligible);
    if (any(active & ~dead & (exponent < negligible))) {
        addDirectly(sum, X, X2, a, memo, terms);
        store(memo.ofStep(s, Memo::kSum), sum);
        return;
    }
    Batch e = exponential(exponent);
    e = e * exponentLow + e;
    Batch r = splat(1.0);
    Batch c = splat(1.0);
    if (terms > 1) {
        const Batch d = load(memo.at(1, Memo::kT)) - T0;
        const Batch q = (T0 + T0) + d;
        const Batch qError = d - (q - (T0 + T0));
        const Batch p = d * q;
        const Batch pLow = productError(d, q, p) + d * qError;
        const Batch l = a * p;
        const Batch lLow = productError(a, p, l) + a * pLow;
        r = exponential(-l);
        r = -r * lLow + r;
        const Mask same = d == load(memo.ofStep(s, Memo::kIncrement));
        if (same[0] != 0 && same[1] != 0) {
            c = load(memo.ofStep(s, Memo::kC));
        } else {
            c = exponential(splat(-2.0) * a * (d * d));
            store(memo.ofStep(s, Memo::kIncrement), d);
            store(memo.ofStep(s, Memo::kC), c);
        }
    }
    e = select(dead, splat(0.0), e);
    r = select(dead, splat(1.0), r);
    c = select(dead, splat(1.0), c);
    for (int j = 0; j < terms; ++j) {
        const Batch T = load(memo.at(j, Memo::kT));
        const Batch T2 = load(memo.at(j, Memo::kT2));
        const Batch sj = X2 - T2;
        const Batch sjError = (X2 - sj) - T2;
        const Batch correction = a * (load(memo.at(j, Memo::kT2Error)) - sjError);
        const Batch term = (e * correction + e) * load(memo.at(j, Memo::kF));
        sum = select(T <= X, sum + term, sum);
        e = e * r;
        r = r * c;
    }
    store(memo.ofStep(s, Memo::kSum), sum);
}

} // namespace

void bremsstrahlungSpanPortable(const Span &span) noexcept
{
    const Memo memo{span.memo, span.anchorEvery};
    for (int first = span.first; first <= span.last; first += kLanes) {
        const Batch negMu = -load(span.mu + first);
        for (int s = 0; s < span.stepCount; ++s) {
            store(memo.ofStep(s, Memo::kSum), splat(0.0));
            store(memo.ofStep(s, Memo::kA), negMu * splat(span.steps[s].cotOverD));
            store(memo.ofStep(s, Memo::kIncrement), splat(0.0));
        }
        BlockFiller filler(span, first);
        for (int length = filler.fill(memo); length > 0; length = filler.fill(memo)) {
            for (int s = 0; s < span.stepCount; ++s) {
                const StepTerms &step = span.steps[s];
                const int terms = first > step.last ? 0 : termsOfStep(memo, length, step.X);
                if (terms > 0) {
                    sumBlock(step, memo, s, terms);
                }
            }
        }
        for (int s = 0; s < span.stepCount; ++s) {
            const StepTerms &step = span.steps[s];
            if (first > step.last) {
                continue;
            }
            const Batch sum = load(memo.ofStep(s, Memo::kSum)) * splat(step.A);
            double *row = span.rows + static_cast<long>(s) * span.rowStride;
            const int stored = (step.last < span.last ? step.last : span.last) - first + 1;
            for (int j = 0; j < kLanes && j < stored; ++j) {
                row[first + j] = sum[j];
            }
        }
    }
}

} // namespace calc::kernel
