// The body of every SIMD variant of the layer solver's sums (see layersolverkernel.h). Included by
// one translation unit per instruction set, after <xsimd/xsimd.hpp> and after that unit's
// `exponentialOf`, SLEEF's exponential of its registers; instantiated there only.

namespace calc::kernel {

namespace {

/// The lanes of `x` added from the first to the last.
template <class Arch> double sumOfLanes(const xsimd::batch<double, Arch> &x) noexcept
{
    constexpr int kLanes = static_cast<int>(xsimd::batch<double, Arch>::size);
    alignas(64) double lanes[kLanes];
    x.store_aligned(lanes);
    double sum = 0;
    for (int k = 0; k < kLanes; ++k) {
        sum += lanes[k];
    }
    return sum;
}

template <class Arch>
TransmissionSums transmissionSums(const double *weight, const double *mu, int count,
                                  double t) noexcept
{
    using Batch = xsimd::batch<double, Arch>;
    constexpr int kLanes = static_cast<int>(Batch::size);
    const Batch minusT(-t);
    Batch s0(0.0);
    Batch s1(0.0);
    Batch s2(0.0);
    const auto add = [&](const Batch &w, const Batch &m) {
        const Batch term = w * Batch(exponentialOf(m * minusT));
        const Batch muTerm = m * term;
        s0 += term;
        s1 += muTerm;
        s2 += m * muTerm;
    };
    int j = 0;
    for (; j + kLanes <= count; j += kLanes) {
        add(Batch::load_unaligned(weight + j), Batch::load_unaligned(mu + j));
    }
    if (j < count) {
        // The last channels, the rest of the lanes with weight 0 (and exp(0) = 1).
        alignas(64) double w[kLanes] = {};
        alignas(64) double m[kLanes] = {};
        for (int k = 0; j + k < count; ++k) {
            w[k] = weight[j + k];
            m[k] = mu[j + k];
        }
        add(Batch::load_aligned(w), Batch::load_aligned(m));
    }
    return {sumOfLanes(s0), sumOfLanes(s1), sumOfLanes(s2)};
}

} // namespace

} // namespace calc::kernel
