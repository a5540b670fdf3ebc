// The inner sums on one lane in plain C++, for builds without a vector instruction set of their
// own (WebAssembly): the algorithm of tubeoutputkernel.inl with doubles for its registers, the
// C library's exponential for SLEEF's, and the exact product errors of the recurrence formed by
// Dekker's splitting where the vector variants use fused multiply-adds. Compiled with
// -ffp-contract=off, as they are.

#include <cmath>

#include "tubeoutputkernel.h"

namespace calc::kernel {

namespace {

/// a * b - p exactly, for p the rounded product a * b (Dekker: both factors split into halves of
/// 26 bits, whose products are exact). Exact unless a product over- or underflows.
double productError(double a, double b, double p) noexcept
{
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double ca = kSplitter * a;
    const double aHigh = ca - (ca - a);
    const double aLow = a - aHigh;
    const double cb = kSplitter * b;
    const double bHigh = cb - (cb - b);
    const double bLow = b - bHigh;
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

/// Fields of the memo of one lane (see `Span::memo`): per step j of T and per waveform step s.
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

    double &at(int j, int field) const { return base[static_cast<long>(j) * kMemoFields + field]; }

    double &ofStep(int s, int field) const
    {
        return base[static_cast<long>(blockTerms) * kMemoFields +
                    static_cast<long>(s) * kStepFields + field];
    }
};

/// The steps of T of one channel, a block at a time (see `BlockFiller` of the vector variants).
class BlockFiller final
{
public:
    BlockFiller(const Span &span, int channel) noexcept
        : m_w(span.w)
        , m_Xmax(span.Xmax)
        , m_E(static_cast<double>(channel) * m_w)
        , m_T(m_E)
        , m_previous(m_E)
        , m_blockTerms(span.anchorEvery)
    {}

    int fill(const Memo &memo) noexcept
    {
        int j = 0;
        while (j < m_blockTerms && m_T <= m_Xmax) {
            if (j >= 2 && m_T - m_previous != m_increment) {
                break;
            }
            if (j == 1) {
                m_increment = m_T - m_previous;
            }
            const double T = m_T;
            const double S = 1036.1 * std::exp(-0.04695 * T) + 202.41;
            const double reciprocal = 1.0 / (T * S);
            const double inverseT = S * reciprocal;
            const double inverseS = T * reciprocal;
            const double y0 = m_E * inverseT;
            const double y = y0 - productResidual(y0, T) * inverseT;
            const double y2 = y * y;
            const double e2 = productError(y, y, y2);
            const double y3 = y2 * y + e2 * y;
            const double y4 = y2 * y2 + 2.0 * y2 * e2;
            const double polynomial = 1.0 - 5.049 * y + 10.847 * y2 - 10.516 * y3 + 3.842 * y4;
            const double F = polynomial * (1.0 + 511.0 * inverseT) * inverseS;
            const double T2 = T * T;
            memo.at(j, Memo::kT) = T;
            memo.at(j, Memo::kT2) = T2;
            memo.at(j, Memo::kT2Error) = productError(T, T, T2);
            memo.at(j, Memo::kF) = F;
            m_previous = m_T;
            m_T = m_T + m_w;
            ++j;
        }
        return j;
    }

private:
    /// y0 * T - E, nearly exact (the product's error added to its exact difference from E).
    double productResidual(double y0, double T) const noexcept
    {
        const double p = y0 * T;
        return (p - m_E) + productError(y0, T, p);
    }

    const double m_w;
    const double m_Xmax;
    const double m_E;
    double m_T;
    double m_previous;
    double m_increment = 0;
    const int m_blockTerms;
};

int termsOfStep(const Memo &memo, int length, double X) noexcept
{
    int low = 0;
    int high = length;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (memo.at(middle, Memo::kT) <= X) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

constexpr double kNegligibleExponent = -700;

void addDirectly(double &sum, double X2, double a, const Memo &memo, int terms) noexcept
{
    for (int j = 0; j < terms; ++j) {
        sum = sum + std::exp(a * (X2 - memo.at(j, Memo::kT2))) * memo.at(j, Memo::kF);
    }
}

/// One waveform step's terms of the block, by the recurrence between exact exponentials (the
/// vector variants' `sumBlock` on one lane).
void sumBlock(const StepTerms &step, const Memo &memo, int s, int terms) noexcept
{
    const double X2 = step.X2;
    const double a = memo.ofStep(s, Memo::kA);
    double sum = memo.ofStep(s, Memo::kSum);
    const double T0 = memo.at(0, Memo::kT);
    const double T20 = memo.at(0, Memo::kT2);
    const double error0 = memo.at(0, Memo::kT2Error);
    const double s0 = X2 - T20;
    const double s0Error = (X2 - s0) - T20;
    const double exponent = a * s0;
    const double exponentLow = productError(a, s0, exponent) + a * (s0Error - error0);
    const double exponentEnd = a * (X2 - memo.at(terms - 1, Memo::kT2));
    if (exponentEnd < kNegligibleExponent) {
        return; // every term of the block is negligible (the exponent rises along the block)
    }
    if (exponent < kNegligibleExponent) {
        addDirectly(sum, X2, a, memo, terms);
        memo.ofStep(s, Memo::kSum) = sum;
        return;
    }
    double e = std::exp(exponent);
    e = e * exponentLow + e;
    double r = 1.0;
    double c = 1.0;
    if (terms > 1) {
        const double d = memo.at(1, Memo::kT) - T0;
        const double q = (T0 + T0) + d;
        const double qError = d - (q - (T0 + T0));
        const double p = d * q;
        const double pLow = productError(d, q, p) + d * qError;
        const double l = a * p;
        const double lLow = productError(a, p, l) + a * pLow;
        r = std::exp(-l);
        r = -r * lLow + r;
        if (d == memo.ofStep(s, Memo::kIncrement)) {
            c = memo.ofStep(s, Memo::kC);
        } else {
            c = std::exp(-2.0 * a * (d * d));
            memo.ofStep(s, Memo::kIncrement) = d;
            memo.ofStep(s, Memo::kC) = c;
        }
    }
    for (int j = 0; j < terms; ++j) {
        const double T2 = memo.at(j, Memo::kT2);
        const double sj = X2 - T2;
        const double sjError = (X2 - sj) - T2;
        const double correction = a * (memo.at(j, Memo::kT2Error) - sjError);
        // Every entry before `terms` has T <= X (one lane: `termsOfStep` counted exactly these).
        sum = sum + (e * correction + e) * memo.at(j, Memo::kF);
        e = e * r;
        r = r * c;
    }
    memo.ofStep(s, Memo::kSum) = sum;
}

} // namespace

void bremsstrahlungSpanPortable(const Span &span) noexcept
{
    const Memo memo{span.memo, span.anchorEvery};
    for (int channel = span.first; channel <= span.last; ++channel) {
        const double negMu = -span.mu[channel];
        for (int s = 0; s < span.stepCount; ++s) {
            memo.ofStep(s, Memo::kSum) = 0;
            memo.ofStep(s, Memo::kA) = negMu * span.steps[s].cotOverD;
            memo.ofStep(s, Memo::kIncrement) = 0;
        }
        BlockFiller filler(span, channel);
        for (int length = filler.fill(memo); length > 0; length = filler.fill(memo)) {
            for (int s = 0; s < span.stepCount; ++s) {
                const StepTerms &step = span.steps[s];
                const int terms = channel > step.last ? 0 : termsOfStep(memo, length, step.X);
                if (terms > 0) {
                    sumBlock(step, memo, s, terms);
                }
            }
        }
        for (int s = 0; s < span.stepCount; ++s) {
            const StepTerms &step = span.steps[s];
            if (channel <= step.last) {
                span.rows[static_cast<long>(s) * span.rowStride + channel] =
                    memo.ofStep(s, Memo::kSum) * step.A;
            }
        }
    }
}

} // namespace calc::kernel
