#include "samplegraph.h"

#include "calcerror.h"
#include "calcstate.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "palette.h"
#include "plotspectrum.h"
#include "spectrumcalc.h"

namespace ui {

namespace {

constexpr int kQuantityFluence = 1;
constexpr double kVoltages[] = {100, 80, 60};

} // namespace

QImage renderSampleGraph()
{
    GraphView view(QSize(909, 469), graph::kGraphUserWidth, graph::kGraphUserHeight,
                   GraphView::CursorLines::None);
    view.setFont(designFont(kTimes, 18, false, true));
    graph::drawGraphFrame(view, kQuantityFluence);

    calc::CalcState state;
    state.ChannelWidthMode = 2;
    state.RectifierMode = 1;
    state.QuantityMode = kQuantityFluence;
    state.TargetAngle = 12;
    state.InherentFilterAl = 0.25;
    // The first (highest) spectrum becomes the reference, so the lower ones stay below it.
    state.ReferenceMode = 1;

    calc::CalcContext context;
    context.writeResultFile = false;
    context.plot = [&view](calc::CalcState &s) {
        graph::plotSpectrum(view, s, graph::kLightRed, "0.5 keV/ch.");
    };
    try {
        for (const double kv : kVoltages) {
            state.TubeVoltage = kv;
            calc::calcSpectrum(state, context);
        }
    } catch (const calc::CalcError &) {
        // No tables here: the empty frame (and any curve already drawn) is the picture.
    }
    return view.image();
}

} // namespace ui
