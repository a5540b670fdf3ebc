#include "graphframe.h"

#include "palette.h"

namespace graph {

namespace {

/// The vertical axis title of a quantity: its first line at (230, 700) and its second line (if
/// any) as the whole frame draws it at x 230 and as the repaint after a quantity change draws it
/// at x 260.
struct QuantityTitle
{
    const char *first;
    const char *frameSecond;
    const char *repaintSecond;
};

constexpr QuantityTitle kQuantityTitles[] = {
    {"Photon", "Fluence", "Fluence"}, // Quantity::PhotonFluence
    {"Exposure", nullptr, nullptr},   // Quantity::Exposure
    {"Energy", "fluence", "Fluence"}, // Quantity::EnergyFluence
};

/// The title of a quantity 1 .. 3; nullptr (no title) for any other number.
const QuantityTitle *quantityTitle(int quantityMode)
{
    if (quantityMode < 1 || quantityMode > 3) {
        return nullptr;
    }
    return &kQuantityTitles[quantityMode - 1];
}

void printAt(Surface &surface, double x, double y, const std::string &text)
{
    surface.setCurrentPosition(x, y);
    surface.print(text);
}

} // namespace

void drawGraphFrame(Surface &surface, int quantityMode)
{
    surface.clear();
    surface.setLineWidth(1);
    // Every 10 keV (300 units) across, every tenth of full scale (200 units) down.
    for (int x = 1300; x <= 5200; x += 300) {
        surface.line(x, kFrameTop, x, kFrameBottom, kGrey);
    }
    for (int y = 300; y <= 1900; y += 200) {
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
    if (const QuantityTitle *title = quantityTitle(quantityMode)) {
        surface.print(title->first);
        if (title->frameSecond != nullptr) {
            printAt(surface, 230, 900, title->frameSecond);
        }
    }
    surface.setLineWidth(2);
    surface.box(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kBlack);
}

void repaintQuantityTitle(Surface &surface, int quantityMode)
{
    surface.filledBox(0, 690, 980, 1100, kWhite);
    if (const QuantityTitle *title = quantityTitle(quantityMode)) {
        printAt(surface, 230, 700, title->first);
        if (title->repaintSecond != nullptr) {
            printAt(surface, 260, 900, title->repaintSecond);
        }
    }
}

} // namespace graph
