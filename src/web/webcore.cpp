#include "webcore.h"

#include <fstream>
#include <sstream>

#include "calcerror.h"
#include "resultfile.h"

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

/// The graph's part of a finished spectrum: the quantity shown and its scale, the reference
/// taken or applied as the window's calculation leaves them.
void layIntoState(const calc::QuantityValues &shown, const Request &request, calc::CalcState &state)
{
    state.TubeVoltage = request.kv;
    state.RectifierMode = request.waveform;
    state.ChannelWidthMode = calc::widthFacts(request.width).width;
    state.QuantityMode = request.quantity;
    state.Spectrum = shown.values;
    state.SpectrumMax = shown.maximum;
    if (state.ReferenceMode == calc::Reference::Next) {
        state.ReferenceMax = state.SpectrumMax;
        state.ReferenceMode = calc::Reference::Fixed;
    } else if (state.ReferenceMode == calc::Reference::Fixed) {
        state.SpectrumMax = state.ReferenceMax;
    }
}

} // namespace

Tables::Tables(std::string dataFolder)
    : m_folder(std::move(dataFolder))
{}

const calc::Tables &Tables::of(calc::ChannelWidth width)
{
    std::optional<calc::Tables> &slot = m_read[widthIndex(width)];
    if (!slot) {
        const calc::ChannelWidth normalised = calc::widthFacts(width).width;
        const calc::TableLayout layout = calc::tableLayout(normalised);
        const std::string path = m_folder + "/" + layout.fileName;
        slot =
            calc::tablesOf(normalised, calc::parseAttenuationTable(path, fileText(path), layout));
    }
    return *slot;
}

calc::MaterialFile readMaterial(const std::string &name, const std::string &text)
{
    return calc::parseMaterialFile(name, text);
}

calc::Request coreRequest(const Request &request)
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
        core.filters.push_back({readMaterial(filter.name, filter.text), filter.mm, request.width});
    }
    return core;
}

Figures computeSpectrum(const Request &request, calc::CalcState &state, Tables &tables)
{
    const calc::Request core = coreRequest(request);
    const calc::Tables &table = tables.of(request.width);
    const calc::Spectrum spectrum = calc::computeSpectrum(core, table);
    const calc::ChannelWidth width = spectrum.width;

    Figures figures;
    const int count = calc::channelCount(width);
    for (int i = 1; i <= count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        figures.photonFluence[k] = spectrum.fluence[k] / spectrum.maximum;
    }
    figures.quality = calc::beamQuality(spectrum, table);
    figures.resultText = calc::resultFileText(spectrum.fluence, spectrum.maximum, width);
    const calc::QuantityValues shown = calc::quantityValues(spectrum, request.quantity, table);
    figures.values = calc::relativeValues(shown, width);
    layIntoState(shown, request, state);
    return figures;
}

} // namespace web
