#pragma once

namespace bench {

/// The two benchmarks whose ratio is the speed-up of the fast tube output.
inline constexpr const char *kReferenceName = "TubeOutput/heaviest/reference";
inline constexpr const char *kFastName = "TubeOutput/heaviest/fast";

/// The work of the heaviest tube output: terms of the channel sums, and iterations of the vector
/// loop with `lanes` channels side by side (a lane group runs as long as its lowest channel).
struct TubeOutputWork
{
    long terms = 0;
    long iterations = 0;
};

TubeOutputWork heaviestTubeOutputWork(int lanes);

/// Registers the calculation benchmarks (bench_calc.cpp).
void registerCalcBenchmarks();

/// Registers the whole draw into the main window's graph image (bench_draw.cpp, built with the
/// windows only). Needs a QApplication.
void registerDrawBenchmarks();

} // namespace bench
