// The whole draw of the main window: its calculation, result file and the staircase curve into the
// graph's persistent image, on the offscreen platform.

#include <benchmark/benchmark.h>

#include "benchfixture.h"
#include "benchmarks.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "palette.h"
#include "plotspectrum.h"
#include "resultfilerecord.h"
#include "windowcalculation.h"

namespace bench {

namespace {

void drawSpectrum(benchmark::State &run, Load load)
{
    // The main window's graph: 13695 x 7095 twips at 96 dpi, less the sunken border.
    widgets::GraphView view(QSize(909, 469), graph::kGraphUserWidth, graph::kGraphUserHeight,
                            widgets::GraphView::CursorLines::Shown);
    view.setFont(widgets::designFont(widgets::kTimes, 18, false, true));
    graph::drawGraphFrame(view, calc::Quantity::PhotonFluence);
    graph::CursorState cursor;
    const ui::CalculationPlaces places{Workspace::instance().dataDir(),
                                       Workspace::instance().resultFile()};
    ui::ResultFileRecord resultFile;
    const calc::Request request = newRequest(load, calc::ChannelWidth::Medium);
    auto state = newState(load, calc::ChannelWidth::Medium);
    for (auto _ : run) {
        ui::calculateSpectrum(*state, request, places, resultFile, {});
        graph::plotSpectrum(view, *state, cursor, graph::kLightRed, "0.5 keV/ch.");
        benchmark::DoNotOptimize(view.image().constBits());
    }
}

} // namespace

void registerDrawBenchmarks()
{
    benchmark::RegisterBenchmark("Draw/0.5 keV/ch./typical", drawSpectrum, Load::Typical)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw/0.5 keV/ch./heaviest", drawSpectrum, Load::Heaviest)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace bench
