// kestrane-bench: Google Benchmark over the calculation (and the draw when the windows are
// built), followed by the speed-up of the fast tube output over the straightforward loop.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "benchfixture.h"
#include "benchmarks.h"
#include "tubeoutputfast.h"
#include "workerpool.h"

#if defined(KESTRANE_BENCH_DRAW)
#include <QApplication>
#include <QByteArray>
#endif

namespace {

int lanesOf(calc::SimdLevel level)
{
    switch (level) {
    case calc::SimdLevel::Sse2:
        return 2;
    case calc::SimdLevel::Avx2:
        return 4;
    case calc::SimdLevel::Avx512:
        return 8;
    default:
        return 1;
    }
}

/// The console output, remembering the quickest time per iteration of the two tube output
/// benchmarks whose ratio is the speed-up.
class SpeedupReporter final : public benchmark::ConsoleReporter
{
public:
    /// Colours only on a terminal, so that `make bench | tee` stays plain text.
    SpeedupReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            const std::string &name = run.run_name.function_name;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (name == bench::kReferenceName) {
                m_reference = m_reference > 0 ? std::min(m_reference, seconds) : seconds;
            } else if (name == bench::kFastName) {
                m_fast = m_fast > 0 ? std::min(m_fast, seconds) : seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// The ratio of the wall times of the two benchmarks in this run, and the fast path's cost
    /// per iteration of its vector loop: wall time times the threads it ran on times the clock
    /// the benchmark library reads, so time the threads waited counts too.
    void printSpeedup() const
    {
        if (m_reference > 0 && m_fast > 0) {
            const calc::SimdLevel level = calc::bestSimdLevel();
            const int lanes = lanesOf(level);
            const bench::TubeOutputWork work = bench::heaviestTubeOutputWork(lanes);
            const int threads = 1 + calc::WorkerPool::defaultHelpers();
            const double hertz = benchmark::CPUInfo::Get().cycles_per_second;
            std::printf("Speed-up of the fast tube output over the reference loop (150 kV, "
                        "0.2 keV channels, single-phase full-wave, %s, %d threads), wall times "
                        "of this run: %.1fx (%.3f ms against %.1f ms)\n",
                        calc::simdLevelName(level), threads, m_reference / m_fast, m_fast * 1e3,
                        m_reference * 1e3);
            std::printf("%ld terms, %ld iterations of %d lanes: %.1f cycles per iteration "
                        "(%.3f ms x %d threads x %.2f GHz)\n",
                        work.terms, work.iterations, lanes,
                        m_fast * threads * hertz / static_cast<double>(work.iterations),
                        m_fast * 1e3, threads, hertz * 1e-9);
        }
    }

private:
    double m_reference = 0;
    double m_fast = 0;
};

} // namespace

int main(int argc, char **argv)
{
#if defined(KESTRANE_BENCH_DRAW)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("Tables: %s (%s)\n", bench::Workspace::instance().dataDir().c_str(),
                bench::Workspace::instance().shippedTables() ? "shipped" : "synthetic");
    bench::registerCalcBenchmarks();
#if defined(KESTRANE_BENCH_DRAW)
    bench::registerDrawBenchmarks();
#endif
    SpeedupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup();
    benchmark::Shutdown();
    return 0;
}
