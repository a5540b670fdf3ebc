// Benchmarks of the calculation: the calculation of each width whole (table reading and result file
// included), the tube output alone (the straightforward loop beside the fast path), the beam
// quality of a spectrum (the first layer solver beside the fast one), and the table reader.

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "attenuationtable.h"
#include "benchfixture.h"
#include "benchmarks.h"
#include "layersolver.h"
#include "resultfile.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"

namespace bench {

namespace {

const char *loadName(Load load)
{
    return load == Load::Typical ? "typical" : "heaviest";
}

/// The calculation as the draw command runs it: the width's tables read, the spectrum computed,
/// its result file written (unless `resultFile` is false, as kestrane-calc runs it without
/// --result-file) and the quantity shown formed.
void wholeCalculation(benchmark::State &run, calc::ChannelWidth width, Load load,
                      bool materialFilter, bool resultFile)
{
    const Workspace &workspace = Workspace::instance();
    calc::Request request = newRequest(load, width);
    if (materialFilter) {
        addCopperFilter(request);
    }
    for (auto _ : run) {
        const calc::Tables tables = calc::loadTables(width, workspace.dataDir());
        const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
        if (resultFile) {
            calc::writeFileAtomically(
                workspace.resultFile(),
                calc::resultFileText(spectrum.fluence, spectrum.maximum, spectrum.width),
                calc::ErrorKind::ResultWrite);
        }
        const calc::QuantityValues shown =
            calc::quantityValues(spectrum, calc::Quantity::PhotonFluence, tables);
        benchmark::DoNotOptimize(shown.maximum);
    }
}

/// Stage 3 alone on the heaviest input: the reference loop, or the fast path as the calculation
/// runs it, or the fast path with a chosen instruction set and thread count.
void tubeOutput(benchmark::State &run, int variant, calc::FastPathOptions options)
{
    const calc::Request request = newRequest(Load::Heaviest, calc::ChannelWidth::Fine);
    const calc::Tables tables =
        calc::loadTables(calc::ChannelWidth::Fine, Workspace::instance().dataDir());
    const calc::TubeOutputInput in{request.kv, request.waveform, request.width,
                                   calc::targetCotangent(request.angleDeg),
                                   tables.columns.tungsten};
    auto out = std::make_unique<calc::TubeOutputChannels>();
    for (auto _ : run) {
        out->energy.fill(0);
        if (variant == 0) {
            calc::computeTubeOutputReference(in, *out);
        } else if (variant == 1) {
            calc::computeTubeOutput(in, *out);
        } else {
            calc::computeTubeOutputWith(in, *out, options);
        }
        benchmark::DoNotOptimize(out->energy[2]);
    }
}

/// The beam quality of the photon fluence of `load` at a channel width, with a chosen layer
/// solver; the counter "passes" is the passes over the channels its four layers took.
void beamQuality(benchmark::State &run, Load load, calc::ChannelWidth width,
                 calc::LayerSolverOptions options)
{
    const calc::Tables tables = calc::loadTables(width, Workspace::instance().dataDir());
    const calc::Spectrum spectrum = calc::computeSpectrum(newRequest(load, width), tables);
    int passes = 0;
    for (auto _ : run) {
        const calc::SolvedBeamQuality solved = calc::beamQualityWith(
            spectrum.fluence, tables.columns.aluminium, tables.columns.copper, tables.columns.air,
            calc::channelCount(width), calc::channelWidth(width), options);
        passes = solved.evaluations;
        benchmark::DoNotOptimize(solved.quality.hvl2CuMm);
    }
    run.counters["passes"] = passes;
}

void readTable(benchmark::State &run, calc::ChannelWidth width)
{
    const calc::TableLayout layout = calc::tableLayout(width);
    const std::filesystem::path path = Workspace::instance().dataDir() / layout.fileName;
    for (auto _ : run) {
        auto columns = calc::readAttenuationTable(path, layout);
        benchmark::DoNotOptimize(columns.tungsten[1]);
    }
}

} // namespace

TubeOutputWork heaviestTubeOutputWork(int lanes)
{
    const calc::Request request = newRequest(Load::Heaviest, calc::ChannelWidth::Fine);
    const calc::WidthFacts &p = calc::widthFacts(calc::ChannelWidth::Fine);
    TubeOutputWork work;
    for (const calc::WaveformStep &step : calc::waveformSteps(request.waveform, request.kv)) {
        const int last = calc::lastChannelOfStep(p, step.X);
        for (int i = 2; i <= last; ++i) {
            long run = 0;
            for (double T = i * p.keVPerChannel; T <= step.X; T = T + p.keVPerChannel) {
                ++run;
            }
            work.terms += run;
            if ((i - 2) % lanes == 0) {
                work.iterations += run;
            }
        }
    }
    return work;
}

void registerCalcBenchmarks()
{
    for (const calc::WidthFacts &facts : calc::kWidthFacts) {
        const std::string name = "Calculation/" + std::string(facts.caption) + "/";
        for (Load load : {Load::Typical, Load::Heaviest}) {
            benchmark::RegisterBenchmark((name + loadName(load)).c_str(), wholeCalculation,
                                         facts.width, load, false, true)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    // As kestrane-calc runs it without --result-file: the calculation without the disk.
    benchmark::RegisterBenchmark("Calculation/0.5 keV/ch./typical/no-result-file", wholeCalculation,
                                 calc::ChannelWidth::Medium, Load::Typical, false, false)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Calculation/0.5 keV/ch./typical/copper-material-filter",
                                 wholeCalculation, calc::ChannelWidth::Medium, Load::Typical, true,
                                 true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark(kReferenceName, tubeOutput, 0, calc::FastPathOptions{})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kFastName, tubeOutput, 1, calc::FastPathOptions{})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (calc::SimdLevel level : calc::supportedSimdLevels()) {
        if (level == calc::SimdLevel::Portable) {
            continue;
        }
        for (int threads : {1, 2}) {
            const std::string name = std::string("TubeOutput/heaviest/") +
                                     calc::simdLevelName(level) +
                                     "/threads:" + std::to_string(threads);
            benchmark::RegisterBenchmark(name.c_str(), tubeOutput, 2,
                                         calc::FastPathOptions{level, threads})
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }

    // The default spectrum (100 kV, 0.5 keV channels) and the one with the most channels
    // (150 kV, 0.2 keV), with the first solver, the fast one as the calculation runs it, and the
    // fast one on each instruction set.
    const struct
    {
        const char *name;
        Load load;
        calc::ChannelWidth width;
    } spectra[] = {{"typical", Load::Typical, calc::ChannelWidth::Medium},
                   {"heaviest", Load::Heaviest, calc::ChannelWidth::Fine}};

    for (const auto &spectrum : spectra) {
        const std::string prefix = std::string("BeamQuality/") + spectrum.name + "/";
        benchmark::RegisterBenchmark((prefix + "reference").c_str(), beamQuality, spectrum.load,
                                     spectrum.width,
                                     calc::LayerSolverOptions{true, calc::SimdLevel::Portable})
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((prefix + "fast").c_str(), beamQuality, spectrum.load,
                                     spectrum.width, calc::LayerSolverOptions{})
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        for (calc::SimdLevel level : calc::supportedSimdLevels()) {
            benchmark::RegisterBenchmark((prefix + calc::simdLevelName(level)).c_str(), beamQuality,
                                         spectrum.load, spectrum.width,
                                         calc::LayerSolverOptions{false, level})
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }

    benchmark::RegisterBenchmark("ReadTable/MUs02.dat", readTable, calc::ChannelWidth::Fine)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadTable/MUs05.dat", readTable, calc::ChannelWidth::Medium)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace bench
