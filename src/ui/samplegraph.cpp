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

constexpr calc::Quantity kQuantity = calc::Quantity::PhotonFluence;
constexpr double kVoltages[] = {100, 80, 60};

} // namespace

QImage renderSampleGraph()
{
    widgets::GraphView view(QSize(909, 469), graph::kGraphUserWidth, graph::kGraphUserHeight,
                            widgets::GraphView::CursorLines::None);
    view.setFont(widgets::designFont(widgets::kTimes, 18, false, true));
    graph::drawGraphFrame(view, kQuantity);

    calc::CalcState state;
    state.ChannelWidthMode = calc::ChannelWidth::Medium;
    state.RectifierMode = calc::Waveform::ConstantPotential;
    state.QuantityMode = kQuantity;
    state.TargetAngle = 12;
    state.InherentFilterAl = 0.25;
    // The first (highest) spectrum becomes the reference, so the lower ones stay below it.
    state.ReferenceMode = calc::Reference::Next;

    calc::CalcContext context;
    context.writeResultFile = false;
    graph::CursorState cursor;
    context.plot = [&view, &cursor](const calc::CalcState &s) {
        graph::plotSpectrum(view, s, cursor, graph::kLightRed, "0.5 keV/ch.");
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
