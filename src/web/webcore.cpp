#include "webcore.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "calcerror.h"
#include "calculation.h"
#include "filtration.h"
#include "inputs.h"
#include "resultfile.h"
#include "spectrumcalc.h"

namespace web {

namespace {

std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw calc::CalcError(calc::ErrorKind::TableMissing, path, 0, "not in the page's data");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t widthIndex(calc::ChannelWidth width)
{
    return static_cast<std::size_t>(calc::modeNumber(calc::widthFacts(width).width) - 1);
}

} // namespace

Tables::Tables(std::string dataFolder)
    : m_folder(std::move(dataFolder))
{}

const calc::AttenuationColumns &Tables::of(calc::ChannelWidth width)
{
    std::vector<calc::AttenuationColumns> &slot = m_read[widthIndex(width)];
    if (slot.empty()) {
        const calc::TableLayout layout = calc::tableLayout(width);
        const std::string path = m_folder + "/" + layout.fileName;
        slot.push_back(calc::parseAttenuationTable(path, fileText(path), layout));
    }
    return slot.front();
}

calc::MaterialFile readMaterial(const std::string &name, const std::string &text)
{
    return calc::parseMaterialFile(name, text);
}

Figures computeSpectrum(const Request &request, calc::CalcState &state, Tables &tables)
{
    calc::Request core;
    core.kv = request.kv;
    core.angleDeg = request.angle;
    core.inherentAlMm = request.inherentMm;
    core.addedAlMm = request.alMm;
    core.addedCuMm = request.cuMm;
    core.waveform = request.waveform;
    core.width = request.width;
    for (const FilterChoice &filter : request.filters) {
        // The filters on the grid of the spectrum's own width, as kestrane-calc sets them.
        core.filters.push_back({readMaterial(filter.name, filter.text), filter.mm, request.width});
    }
    const calc::Inputs inputs = calc::inputsOf(core, request.quantity);

    Figures figures;
    calc::CalcContext context;
    context.writeResultFile = false;
    context.table = &tables.of(request.width);
    context.fluence = [&figures, &request](const calc::CalcState &fluence) {
        const int count = calc::channelCount(request.width);
        for (int i = 1; i <= count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            figures.photonFluence[k] = fluence.Spectrum[k] / fluence.SpectrumMax;
        }
        figures.quality = calc::beamQuality(fluence.Spectrum, fluence, request.width);
        figures.resultText = calc::resultFileText(fluence, request.width);
    };
    calc::calculate(inputs, state, context);
    return figures;
}

} // namespace web
