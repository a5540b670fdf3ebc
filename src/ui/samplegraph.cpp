#include "samplegraph.h"

#include "calcerror.h"
#include "calcstate.h"
#include "calculation.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "palette.h"
#include "plotspectrum.h"
#include "windowcalculation.h"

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

    // The graph's record of the curves: the first (highest) spectrum becomes the reference, so
    // the lower ones stay below it.
    calc::CalcState state;
    state.QuantityMode = kQuantity;
    state.ReferenceMode = calc::Reference::Next;
    graph::CursorState cursor;
    try {
        calc::Request request;
        const calc::Tables tables = calc::loadTables(request.width, {});
        for (const double kv : kVoltages) {
            request.kv = kv;
            const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
            recordSpectrum(state, request, spectrum,
                           calc::quantityValues(spectrum, kQuantity, tables), tables);
            graph::plotSpectrum(view, state, cursor, graph::kLightRed, "0.5 keV/ch.");
        }
    } catch (const calc::CalcError &) {
        // No tables here: the empty frame (and any curve already drawn) is the picture.
    }
    return view.image();
}

} // namespace ui
