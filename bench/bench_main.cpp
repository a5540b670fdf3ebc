// kestrane-bench: Google Benchmark over the calculation (and the draw when the windows are
// built), followed by the speed-up of the fast tube output over the straightforward loop.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "benchfixture.h"
#include "benchmarks.h"
#include "tubeoutputfast.h"

#if defined(KESTRANE_BENCH_DRAW)
#include <QApplication>
#include <QByteArray>
#endif

namespace {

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

    void printSpeedup() const
    {
        if (m_reference > 0 && m_fast > 0) {
            std::printf("Speed-up of the fast tube output over the reference loop (150 kV, "
                        "0.2 keV channels, single-phase full-wave, %s): %.1fx "
                        "(%.2f ms against %.2f ms)\n",
                        calc::simdLevelName(calc::bestSimdLevel()), m_reference / m_fast,
                        m_fast * 1e3, m_reference * 1e3);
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
