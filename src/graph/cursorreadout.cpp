#include "cursorreadout.h"

#include <algorithm>
#include <cmath>

#include "graphframe.h"
#include "numberformat.h"

namespace graph {

namespace {

/// x units per cursor channel of 0.5 * f keV: 15 * f (30 * 0.5 is exactly 15).
double cursorUnitsPerChannel(double factor)
{
    return kUnitsPerKeV * 0.5 * factor;
}

bool hasSpectrum(const calc::CalcState &state)
{
    return state.SpectrumMax != 0 && std::isfinite(state.SpectrumMax);
}

/// The cross-hair and texts at channel `c` (1..750): x at the channel centre, y at the height of
/// its step, energy 0.5 * f * c keV, value in percent of the graph's full scale.
CursorView shownAt(const calc::CalcState &state, double factor, int c, std::string_view pattern)
{
    const double value = state.Spectrum[static_cast<std::size_t>(c)];
    CursorView view;
    view.kind = CursorView::Kind::Shown;
    view.lineX = channelX(cursorUnitsPerChannel(factor), c);
    view.lineY = valueY(value, state.SpectrumMax);
    view.energyText = calc::formatPattern(0.5 * factor * c, "##0.0");
    view.valueText = calc::formatPattern(100 * value / state.SpectrumMax, pattern);
    return view;
}

} // namespace

double channelWidthFactor(calc::ChannelWidth width)
{
    return calc::widthFacts(width).cursorFactor;
}

int cursorLastChannel(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor)) {
        return 0;
    }
    const double last = std::round(150 / (0.5 * factor));
    return static_cast<int>(std::min(last, static_cast<double>(calc::kMaxChannel)));
}

CursorView cursorMouseMove(const calc::CalcState &state, CursorState &cursor, double &factor,
                           double x, double y)
{
    if (!hasSpectrum(state)) {
        return {};
    }
    factor = channelWidthFactor(state.ChannelWidthMode);
    const bool inside = std::isfinite(x) && std::isfinite(y) && x > kFrameLeft && x < kFrameRight &&
                        y > kFrameTop && y < kFrameBottom;
    if (!inside) {
        cursor.CursorActive = 0;
        CursorView hidden;
        hidden.kind = CursorView::Kind::Hidden;
        return hidden;
    }
    // The first channel whose centre lies at or right of x. Inside the frame this ends at the
    // last channel at the latest (its centre is the frame's right edge); the bound only keeps
    // the index inside the arrays.
    const int last = cursorLastChannel(factor);
    int c = 1;
    while (c < last && x > channelX(cursorUnitsPerChannel(factor), c)) {
        ++c;
    }
    cursor.CursorChannel = c;
    CursorView view = shownAt(state, factor, c, "##0.00");
    cursor.CursorActive = 1;
    return view;
}

CursorView cursorKey(const calc::CalcState &state, CursorState &cursor, double factor,
                     CursorKey key)
{
    if (cursor.CursorActive != 1 || key == CursorKey::Other || !hasSpectrum(state)) {
        return {};
    }
    const int last = cursorLastChannel(factor);
    const int step = key == CursorKey::Right ? 1 : -1;
    const int next = cursor.CursorChannel + step;
    if (next < 1 || next > last) {
        return {};
    }
    cursor.CursorChannel = next;
    return shownAt(state, factor, next, "##0.000");
}

} // namespace graph
