#include "graphframe.h"

#include "palette.h"

namespace graph {

namespace {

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
    switch (quantityMode) {
    case 3:
        surface.print("Energy");
        printAt(surface, 230, 900, "fluence");
        break;
    case 2:
        surface.print("Exposure");
        break;
    case 1:
        surface.print("Photon");
        printAt(surface, 230, 900, "Fluence");
        break;
    default:
        break;
    }
    surface.setLineWidth(2);
    surface.box(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kBlack);
}

void repaintQuantityTitle(Surface &surface, int quantityMode)
{
    surface.filledBox(0, 690, 980, 1100, kWhite);
    switch (quantityMode) {
    case 1:
        printAt(surface, 230, 700, "Photon");
        printAt(surface, 260, 900, "Fluence");
        break;
    case 2:
        printAt(surface, 230, 700, "Exposure");
        break;
    case 3:
        printAt(surface, 230, 700, "Energy");
        printAt(surface, 260, 900, "Fluence");
        break;
    default:
        break;
    }
}

} // namespace graph
