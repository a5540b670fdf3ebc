#pragma once

namespace bench {

/// The two benchmarks whose ratio is the speed-up of the fast tube output.
inline constexpr const char *kReferenceName = "TubeOutput/heaviest/reference";
inline constexpr const char *kFastName = "TubeOutput/heaviest/fast";

/// Registers the calculation benchmarks (bench_calc.cpp).
void registerCalcBenchmarks();

/// Registers the whole draw into the main window's graph image (bench_draw.cpp, built with the
/// windows only). Needs a QApplication.
void registerDrawBenchmarks();

} // namespace bench
