#include "graphframe.h"

#include "palette.h"

namespace graph {

namespace {

/// The vertical axis title of a quantity: its first line at (230, 700) and its second line (if
/// any) as the whole frame draws it at x 230 and as the repaint after a quantity change draws it
/// at x 260.
struct QuantityTitle
{
    calc::Quantity quantity;
    const char *first;
    const char *frameSecond;
    const char *repaintSecond;
};

constexpr QuantityTitle kQuantityTitles[] = {
    {calc::Quantity::PhotonFluence, "Photon", "Fluence", "Fluence"},
    {calc::Quantity::Exposure, "Exposure", nullptr, nullptr},
    {calc::Quantity::EnergyFluence, "Energy", "fluence", "Fluence"},
};

/// The title of a quantity; nullptr (no title) for any value outside the three.
const QuantityTitle *quantityTitle(calc::Quantity quantity)
{
    for (const QuantityTitle &title : kQuantityTitles) {
        if (title.quantity == quantity) {
            return &title;
        }
    }
    return nullptr;
}

void printAt(Surface &surface, double x, double y, const std::string &text)
{
    surface.setCurrentPosition(x, y);
    surface.print(text);
}

} // namespace

void drawGraphFrame(Surface &surface, calc::Quantity quantity)
{
    surface.clear();
    surface.setLineWidth(1);
    // Every 10 keV across (x 1300 .. 5200), every tenth of full scale from the top down
    // (y 300 .. 1900). Whole numbers throughout: every position is exact.
    for (int keV = 10; keV <= 140; keV += 10) {
        const double x = energyX(keV);
        surface.line(x, kFrameTop, x, kFrameBottom, kGrey);
    }
    for (int tenths = 9; tenths >= 1; --tenths) {
        const double y = valueY(tenths, 10);
        surface.line(kFrameLeft, y, kFrameRight, y, kGrey);
    }
    // "0" starts at the origin; the others start a little left of their energy so that they
    // stand roughly centred under it.
    printAt(surface, 1000, 2120, "0");
    printAt(surface, 2450, 2120, "50");
    printAt(surface, 3900, 2120, "100");
    printAt(surface, 5400, 2120, "150");
    printAt(surface, 3750, 2250, "Photon energy in keV");
    printAt(surface, 200, 500, "Relative");
    surface.setCurrentPosition(230, 700);
    if (const QuantityTitle *title = quantityTitle(quantity)) {
        surface.print(title->first);
        if (title->frameSecond != nullptr) {
            printAt(surface, 230, 900, title->frameSecond);
        }
    }
    surface.setLineWidth(2);
    surface.box(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kBlack);
}

void repaintQuantityTitle(Surface &surface, calc::Quantity quantity)
{
    surface.filledBox(0, 690, 980, 1100, kWhite);
    if (const QuantityTitle *title = quantityTitle(quantity)) {
        printAt(surface, 230, 700, title->first);
        if (title->repaintSecond != nullptr) {
            printAt(surface, 260, 900, title->repaintSecond);
        }
    }
}

} // namespace graph
