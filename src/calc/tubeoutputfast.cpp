#include "tubeoutputfast.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "tubeoutput.h"
#include "tubeoutputkernel.h"
#include "workerpool.h"

namespace calc {

namespace {

/// Channels handed to a thread at a time (all steps of them): a multiple of the lane counts, small
/// enough that the last spans even out the threads.
constexpr int kSpanChannels = 8;
/// Per-channel rows are padded so that a full lane group may read past channel 750.
constexpr int kRowSlots = kChannelSlots + 17;
/// Below about this many inner terms (0.1 to 0.3 ms of vector work) waking a helper costs about
/// what it saves, and the calling thread sums alone.
constexpr long kParallelTerms = 60000;

/// Whether the `Portable` level sums through the plain C++ kernel (the WebAssembly build) rather
/// than the reference loop.
#if defined(KESTRANE_PORTABLE_KERNEL)
constexpr bool kPortableKernel = true;
#else
constexpr bool kPortableKernel = false;
#endif

bool processorSupports(SimdLevel level)
{
#if defined(KESTRANE_SIMD_X86)
    __builtin_cpu_init();
    switch (level) {
    case SimdLevel::Portable:
    case SimdLevel::Sse2:
        return true;
    case SimdLevel::Avx2:
        // The runtime checks include the operating system's saving of the wide registers.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdLevel::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return level == SimdLevel::Portable;
#endif
}

/// One waveform step as the channel loops see it.
struct StepPlan
{
    WaveformStep step;
    kernel::StepTerms terms;
};

int lanesOf(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Sse2:
        return kernel::kLanesSse2;
    case SimdLevel::Avx2:
        return kernel::kLanesAvx2;
    case SimdLevel::Avx512:
        return kernel::kLanesAvx512;
    default:
        return kPortableKernel ? kernel::kLanesPortable : 1;
    }
}

/// Scratch of one thread: the memo of a lane group, 64-byte aligned.
class Scratch final
{
public:
    Scratch(int lanes, int blockTerms, int steps)
        : m_storage(static_cast<std::size_t>(kernel::scratchDoubles(lanes, blockTerms, steps) + 8))
    {}

    double *aligned()
    {
        auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
        address = (address + 63) & ~static_cast<std::uintptr_t>(63);
        return reinterpret_cast<double *>(address);
    }

private:
    std::vector<double> m_storage;
};

/// The bremsstrahlung sums of channels first..last of every step.
void sumSpan(SimdLevel level, const kernel::Span &span, double cot,
             const std::vector<StepPlan> &plans)
{
    switch (level) {
#if defined(KESTRANE_SIMD_X86)
    case SimdLevel::Sse2:
        kernel::bremsstrahlungSpanSse2(span);
        return;
    case SimdLevel::Avx2:
        kernel::bremsstrahlungSpanAvx2(span);
        return;
    case SimdLevel::Avx512:
        kernel::bremsstrahlungSpanAvx512(span);
        return;
#endif
    default:
#if defined(KESTRANE_PORTABLE_KERNEL)
        static_cast<void>(cot);
        static_cast<void>(plans);
        kernel::bremsstrahlungSpanPortable(span);
#else
        for (std::size_t s = 0; s < plans.size(); ++s) {
            double *row = span.rows + s * static_cast<std::size_t>(span.rowStride);
            const int last = std::min(span.last, plans[s].terms.last);
            for (int i = span.first; i <= last; ++i) {
                row[i] = bremsstrahlungChannel(i, span.w, span.mu[i], cot, plans[s].step);
            }
        }
#endif
        return;
    }
}

/// Channel sums below this are taken from the reference loop. The fast path may leave out terms
/// below exp(-700) (under 1e-303 with their factor), and its terms under the normal range
/// (2.2e-308) differ from the reference's by a good part of themselves: at most 750 such terms,
/// 1e-300 in all, 1e-20 of a sum of this size. Only grazing target angles reach it.
constexpr double kSmallestFastSum = 1e-280;

/// Replaces the sums of the span below `kSmallestFastSum` (and NaN) by the reference loop's.
void takeTinySumsFromReference(const kernel::Span &span, double cot,
                               const std::vector<StepPlan> &plans)
{
    for (std::size_t s = 0; s < plans.size(); ++s) {
        double *row = span.rows + s * static_cast<std::size_t>(span.rowStride);
        const int last = std::min(span.last, plans[s].terms.last);
        for (int i = span.first; i <= last; ++i) {
            if (!(row[i] >= kSmallestFastSum)) {
                row[i] = bremsstrahlungChannel(i, span.w, span.mu[i], cot, plans[s].step);
            }
        }
    }
}

} // namespace

const char *simdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Sse2:
        return "sse2";
    case SimdLevel::Avx2:
        return "avx2";
    case SimdLevel::Avx512:
        return "avx512";
    default:
        return "portable";
    }
}

std::vector<SimdLevel> supportedSimdLevels()
{
    std::vector<SimdLevel> levels;
    for (SimdLevel level :
         {SimdLevel::Portable, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
        if (processorSupports(level)) {
            levels.push_back(level);
        }
    }
    return levels;
}

SimdLevel bestSimdLevel()
{
    static const SimdLevel best = supportedSimdLevels().back();
    return best;
}

void computeTubeOutputWith(const TubeOutputInput &in, TubeOutputChannels &out,
                           const FastPathOptions &options)
{
    const double cot = in.cot;
    const WidthFacts &p = widthFacts(in.width);
    const SimdLevel level = processorSupports(options.level) ? options.level : SimdLevel::Portable;

    std::vector<StepPlan> plans;
    std::vector<kernel::StepTerms> terms;
    double Xmax = 0;
    int highest = 1;
    long work = 0;
    for (const WaveformStep &step : waveformSteps(in.waveform, in.kv)) {
        const double X = step.X;
        const int last = lastChannelOfStep(p, X);
        // The one division per step: the attenuation exponent per cm^-1 of mu and per kV^2.
        const double D = 19.3 * step.C;
        plans.push_back({step, {X, X * X, 0.03658 + 0.000029 * X, cot / D, last}});
        terms.push_back(plans.back().terms);
        if (last > 1) {
            Xmax = std::max(Xmax, X);
            highest = std::max(highest, last);
        }
        work += static_cast<long>(last - 1) * last / 2;
    }

    // The sums of every waveform step: spans of channels in any order and on any thread, each
    // channel's sum formed by one lane from its first term to its last. Spans are handed out
    // from the low channels, which have the longest sums, so the threads finish close together.
    std::array<double, kRowSlots> mu{};
    std::copy(in.muTungsten.begin(), in.muTungsten.end(), mu.begin());
    std::vector<double> rows(plans.size() * kRowSlots);
    int threads = options.threads;
    if (threads <= 0) {
        threads = work >= kParallelTerms ? 1 + WorkerPool::defaultHelpers() : 1;
    }
    threads = std::min(threads, 1 + WorkerPool::kMostHelpers);
    const int lanes = lanesOf(level);
    const int spanChannels = std::max(kSpanChannels, lanes);
    const int spans = (highest - 1 + spanChannels - 1) / spanChannels;
    const int stepCount = static_cast<int>(terms.size());
    // A block of the recurrence is never longer than a channel's sum.
    const int anchorEvery =
        std::clamp(options.anchorEvery, 1, static_cast<int>(Xmax / p.keVPerChannel) + 2);
    // Everything a thread needs is allocated here, so that nothing on a helper can throw.
    std::vector<Scratch> scratch;
    for (int t = 0; t < threads; ++t) {
        scratch.emplace_back(lanes, anchorEvery, stepCount);
    }
    std::atomic<int> next{0};
    const auto sumSpans = [&](int participant) {
        Scratch &own = scratch[static_cast<std::size_t>(participant)];
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k < spans;
             k = next.fetch_add(1, std::memory_order_relaxed)) {
            const int first = 2 + k * spanChannels;
            const int last = std::min(first + spanChannels - 1, highest);
            const kernel::Span span{mu.data(),   p.keVPerChannel, terms.data(), stepCount,
                                    Xmax,        rows.data(),     kRowSlots,    own.aligned(),
                                    anchorEvery, first,           last};
            sumSpan(level, span, cot, plans);
            if (level != SimdLevel::Portable || kPortableKernel) {
                takeTinySumsFromReference(span, cot, plans);
            }
        }
    };
    if (threads > 1 && spans > 1) {
        WorkerPool::shared().run(threads - 1, sumSpans);
    } else {
        sumSpans(0);
    }

    // The K lines and the accumulation in the order of the waveform, as the reference runs them.
    int last = 1;
    for (std::size_t s = 0; s < plans.size(); ++s) {
        last = plans[s].terms.last;
        const double *row = rows.data() + s * kRowSlots;
        for (int i = 2; i <= last; ++i) {
            out.stepSpectrum[static_cast<std::size_t>(i)] = row[i];
        }
        addStepWithKLines(out, p, plans[s].step, last);
    }
    averageOverSteps(out, last, static_cast<int>(plans.size()));
}

void computeTubeOutput(const TubeOutputInput &in, TubeOutputChannels &out)
{
    computeTubeOutputWith(in, out, FastPathOptions{});
}

} // namespace calc
