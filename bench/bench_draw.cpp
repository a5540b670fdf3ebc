// The whole draw of the main window: calculation, result file and the staircase curve into the
// graph's persistent image, on the offscreen platform.

#include <benchmark/benchmark.h>

#include "benchfixture.h"
#include "benchmarks.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "palette.h"
#include "plotspectrum.h"

namespace bench {

namespace {

void drawSpectrum(benchmark::State &run, Load load)
{
    // The main window's graph: 13695 x 7095 twips at 96 dpi, less the sunken border.
    widgets::GraphView view(QSize(909, 469), graph::kGraphUserWidth, graph::kGraphUserHeight,
                            widgets::GraphView::CursorLines::Shown);
    view.setFont(widgets::designFont(widgets::kTimes, 18, false, true));
    graph::drawGraphFrame(view, calc::Quantity::PhotonFluence);
    calc::CalcContext context = Workspace::instance().context();
    graph::CursorState cursor;
    context.plot = [&view, &cursor](const calc::CalcState &s) {
        graph::plotSpectrum(view, s, cursor, graph::kLightRed, "0.5 keV/ch.");
    };
    auto state = newState(load, calc::ChannelWidth::Medium);
    for (auto _ : run) {
        calc::calcSpectrum(*state, context);
        benchmark::DoNotOptimize(view.image().constBits());
    }
}

} // namespace

void registerDrawBenchmarks()
{
    benchmark::RegisterBenchmark("Draw/CalcSpectrum05/typical", drawSpectrum, Load::Typical)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw/CalcSpectrum05/heaviest", drawSpectrum, Load::Heaviest)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace bench
