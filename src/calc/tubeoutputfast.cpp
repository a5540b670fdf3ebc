#include "tubeoutputfast.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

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

/// The last i of `for (int i = 2; i <= bound; ++i)`, kept inside the arrays; 1 when the loop does
/// not run.
int highestChannel(double bound)
{
    if (!(bound >= 2)) {
        return 1;
    }
    if (bound >= kMaxChannel) {
        return kMaxChannel;
    }
    return static_cast<int>(bound);
}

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
        return 1;
    }
}

/// Scratch of one thread: the memo of a lane group, 64-byte aligned.
class Scratch final
{
public:
    Scratch(int lanes, double w, double Xmax)
        : m_storage(static_cast<std::size_t>(
              kernel::kMemoFields * lanes * (static_cast<int>(Xmax / w) + 2) + 8))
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

/// Step C for channels first..last of every step.
void sumSpan(SimdLevel level, const kernel::Span &span, const std::vector<StepPlan> &plans)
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
        for (std::size_t s = 0; s < plans.size(); ++s) {
            double *row = span.rows + s * static_cast<std::size_t>(span.rowStride);
            const int last = std::min(span.last, plans[s].terms.last);
            for (int i = span.first; i <= last; ++i) {
                row[i] = bremsstrahlungChannel(i, span.w, span.mu[i], span.cot, plans[s].step);
            }
        }
        return;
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

void computeTubeOutputWith(CalcState &state, double cot, int channelWidthMode,
                           const FastPathOptions &options)
{
    const WidthParameters &p = widthParameters(channelWidthMode);
    const SimdLevel level = processorSupports(options.level) ? options.level : SimdLevel::Portable;

    std::vector<StepPlan> plans;
    std::vector<kernel::StepTerms> terms;
    double Xmax = 0;
    int highest = 1;
    long work = 0;
    for (const WaveformStep &step : waveformSteps(state.RectifierMode, state.TubeVoltage)) {
        const double X = step.X;
        const int last = highestChannel(p.channelsPerKeV * X);
        plans.push_back({step, {X, X * X, 0.03658 + 0.000029 * X, 19.3 * step.C, last}});
        terms.push_back(plans.back().terms);
        if (last > 1) {
            Xmax = std::max(Xmax, X);
            highest = std::max(highest, last);
        }
        work += static_cast<long>(last - 1) * last / 2;
    }

    // Step C of every waveform step: spans of channels in any order and on any thread, each
    // channel's sum formed by one lane from its first term to its last. Spans are handed out
    // from the low channels, which have the longest sums, so the threads finish close together.
    std::array<double, kRowSlots> mu{};
    std::copy(state.MuTungsten.begin(), state.MuTungsten.end(), mu.begin());
    std::vector<double> rows(plans.size() * kRowSlots);
    int threads = options.threads;
    if (threads <= 0) {
        threads = work >= kParallelTerms ? 1 + WorkerPool::defaultHelpers() : 1;
    }
    threads = std::min(threads, 1 + WorkerPool::kMostHelpers);
    const int lanes = lanesOf(level);
    const int spanChannels = std::max(kSpanChannels, lanes);
    const int spans = (highest - 1 + spanChannels - 1) / spanChannels;
    // Everything a thread needs is allocated here, so that nothing on a helper can throw.
    std::vector<Scratch> scratch;
    for (int t = 0; t < threads; ++t) {
        scratch.emplace_back(lanes, p.width, Xmax);
    }
    std::atomic<int> next{0};
    const std::function<void(int)> sumSpans = [&](int participant) {
        double *memo = scratch[static_cast<std::size_t>(participant)].aligned();
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k < spans;
             k = next.fetch_add(1, std::memory_order_relaxed)) {
            const int first = 2 + k * spanChannels;
            const int last = std::min(first + spanChannels - 1, highest);
            const kernel::Span span{
                mu.data(), p.width,     cot,       terms.data(), static_cast<int>(terms.size()),
                Xmax,      rows.data(), kRowSlots, memo,         first,
                last};
            sumSpan(level, span, plans);
        }
    };
    if (threads > 1 && spans > 1) {
        WorkerPool::shared().run(threads - 1, sumSpans);
    } else {
        sumSpans(0);
    }

    // Steps D, E and F in the order of the waveform, exactly as the reference runs them.
    int n = 0;
    int lastChannel = 1;
    for (std::size_t s = 0; s < plans.size(); ++s) {
        const StepPlan &plan = plans[s];
        const int last = plan.terms.last;
        ++n;
        const double *row = rows.data() + s * kRowSlots;
        for (int i = 2; i <= last; ++i) {
            state.StepSpectrum[static_cast<std::size_t>(i)] = row[i];
        }
        if (plan.step.X > 70) {
            double total = 0;
            for (int i = 2; i <= last; ++i) {
                total = total + state.StepSpectrum[static_cast<std::size_t>(i)];
            }
            const double K = 0.01 * plan.step.Kf * total;
            for (int l = 0; l < p.lineCount; ++l) {
                const auto c = static_cast<std::size_t>(p.lines[l].channel);
                state.StepSpectrum[c] = state.StepSpectrum[c] + p.lines[l].fraction * K;
            }
        }
        for (int i = 2; i <= last; ++i) {
            const auto k = static_cast<std::size_t>(i);
            state.Spectrum[k] = state.Spectrum[k] + plan.step.g * state.StepSpectrum[k];
        }
        lastChannel = last;
    }
    for (int i = 2; i <= lastChannel; ++i) {
        const auto k = static_cast<std::size_t>(i);
        state.Spectrum[k] = state.Spectrum[k] / n;
    }
}

void computeTubeOutput(CalcState &state, double cot, int channelWidthMode)
{
    computeTubeOutputWith(state, cot, channelWidthMode, FastPathOptions{});
}

} // namespace calc
