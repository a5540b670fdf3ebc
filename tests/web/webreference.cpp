// What the page must show, computed natively by the same engine: the graph's drawing calls (a
// RecordingSurface) for a reset graph, a chosen quantity and overlaid curves, and the data export
// text of the last curve in the export dialog's default choices (comma, keV, maximum 1, decimal).
//
//   kestrane-web-reference DATA_DIR QUANTITY WIDTH CURVE...
//   CURVE = kv,angle,inherent_mm,al_mm,cu_mm,waveform(1..3),colour[,FILE=MM ...]
//
// Prints a JSON object {"calls": [...], "export": "..."}; exits 1 with a message on a refusal.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "calcerror.h"
#include "calculation.h"
#include "exporttable.h"
#include "graphframe.h"
#include "materialfile.h"
#include "plotspectrum.h"
#include "recordingsurface.h"
#include "resultfile.h"

namespace {

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::cerr << "usage: kestrane-web-reference DATA_DIR QUANTITY WIDTH CURVE...\n";
        return 2;
    }
    const std::string dataDir = argv[1];
    const auto quantity = static_cast<calc::Quantity>(std::stoi(argv[2]));
    const auto width = static_cast<calc::ChannelWidth>(std::stoi(argv[3]));
    try {
        graph::RecordingSurface surface;
        // The page's reset (the frame of photon fluence, its title repainted), then the quantity.
        graph::drawGraphFrame(surface, calc::Quantity::PhotonFluence);
        graph::repaintQuantityTitle(surface, calc::Quantity::PhotonFluence);
        if (quantity != calc::Quantity::PhotonFluence) {
            graph::repaintQuantityTitle(surface, quantity);
        }
        auto state = std::make_unique<calc::CalcState>();
        graph::CursorState cursor;
        std::string resultText;
        const calc::Tables tables = calc::loadTables(width, dataDir);
        for (int k = 4; k < argc; ++k) {
            const std::vector<std::string> f = split(argv[k], ',');
            calc::Request request;
            request.kv = std::stod(f.at(0));
            request.angleDeg = std::stod(f.at(1));
            request.inherentAlMm = std::stod(f.at(2));
            request.addedAlMm = std::stod(f.at(3));
            request.addedCuMm = std::stod(f.at(4));
            request.waveform = static_cast<calc::Waveform>(std::stoi(f.at(5)));
            request.width = width;
            const int colour = std::stoi(f.at(6));
            for (std::size_t j = 7; j < f.size(); ++j) {
                const std::size_t eq = f[j].find('=');
                request.filters.push_back(
                    {calc::readMaterialFile(dataDir + "/" + f[j].substr(0, eq)),
                     std::stod(f[j].substr(eq + 1)), width});
            }
            const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
            resultText = calc::resultFileText(spectrum.fluence, spectrum.maximum, width);
            // The graph's record as the window leaves it: the quantity shown and its scale, with
            // no reference.
            const calc::QuantityValues shown = calc::quantityValues(spectrum, quantity, tables);
            state->ChannelWidthMode = width;
            state->QuantityMode = quantity;
            state->Spectrum = shown.values;
            state->SpectrumMax = shown.maximum;
            graph::plotSpectrum(surface, *state, cursor, colour,
                                std::string(calc::widthFacts(width).caption));
        }
        const dialogs::ExportChoice choice;
        const calc::ExportGrid grid = dialogs::exportGrid(width);
        auto table = std::make_unique<dialogs::ExportTable>();
        dialogs::buildExportLines(
            *table, choice, grid.factor,
            calc::parseResultValues(calc::kResultFileName, resultText, grid.count));
        nlohmann::json out;
        out["calls"] = surface.calls();
        out["export"] = dialogs::exportFileText(dialogs::exportHeader(choice), *table, grid.count);
        std::cout << out.dump() << "\n";
    } catch (const calc::CalcError &error) {
        std::cerr << "kestrane-web-reference: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
