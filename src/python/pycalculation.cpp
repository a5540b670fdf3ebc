#include "pycalculation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "attenuationtable.h"
#include "calcstate.h"
#include "datalookup.h"
#include "filtration.h"
#include "inputs.h"
#include "materialfile.h"
#include "spectrumcalc.h"

namespace pyk {

namespace {

/// Spectrum(i) / SpectrumMax over channels 1..count, as kestrane-calc prints each value.
std::vector<double> relativeValues(const calc::CalcState &state, int count)
{
    std::vector<double> values(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        values[static_cast<std::size_t>(i - 1)] =
            state.Spectrum[static_cast<std::size_t>(i)] / state.SpectrumMax;
    }
    return values;
}

/// Channel energies i * w as the decimal numbers kestrane-calc prints ("0.6", not the product
/// 3 * 0.2 = 0.6000000000000001): whole tenths divided by ten are rounded once, to the double
/// nearest the decimal.
std::vector<double> channelEnergies(calc::ChannelWidth width, int count)
{
    const auto tenths = static_cast<int>(std::lround(calc::widthFacts(width).keVPerChannel * 10));
    std::vector<double> energies(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        energies[static_cast<std::size_t>(i - 1)] = (i * tenths) / 10.0;
    }
    return energies;
}

} // namespace

void checkRequest(const SpectrumRequest &request)
{
    if (!(request.kv >= 30 && request.kv <= 150)) {
        throw std::invalid_argument("kv: the tube voltage must be from 30 to 150 kV");
    }
    if (request.filters.size() > static_cast<std::size_t>(calc::kMaxFilters)) {
        throw std::invalid_argument("filters: at most three material filters can be set");
    }
}

std::vector<std::filesystem::path> moduleDataFolders(const std::filesystem::path &installedData)
{
    std::vector<std::filesystem::path> folders = calc::dataFolders({});
    const std::filesystem::path installed = installedData.lexically_normal();
    std::erase(folders, installed);
    folders.insert(folders.begin() + 1, installed);
    return folders;
}

std::filesystem::path resolveFilterFile(const std::filesystem::path &file,
                                        const SpectrumRequest &request)
{
    return calc::findMaterialFile(file, request.dataDir, request.dataFolders);
}

SpectrumResult computeSpectrum(const SpectrumRequest &request)
{
    checkRequest(request);
    // The state is large (several thousand doubles): keep it off the stack.
    auto state = std::make_unique<calc::CalcState>();
    // Material filters take the grid of the width in force when they are set.
    state->ChannelWidthMode = request.width;

    SpectrumResult result;
    for (const FilterRequest &f : request.filters) {
        const calc::MaterialFile material =
            calc::readMaterialFile(resolveFilterFile(f.file, request));
        calc::addMaterialFilter(*state, material, f.thicknessMm);
        result.filterTitles.push_back(material.title);
    }
    calc::Inputs inputs;
    inputs.tubeVoltage = request.kv;
    inputs.targetAngle = request.angle;
    inputs.inherentFilterAlMm = request.inherentMm;
    inputs.addedFilterAlMm = request.alMm;
    inputs.addedFilterCuMm = request.cuMm;
    inputs.waveform = request.waveform;
    inputs.width = request.width;
    inputs.quantity = calc::Quantity::PhotonFluence;
    inputs.filters = calc::materialFiltersOf(*state);

    calc::CalcContext context;
    context.dataDir = request.dataDir;
    if (context.dataDir.empty()) {
        // The calculation would look in the host program's folders: name the table's own.
        const std::filesystem::path table =
            calc::findDataFile(calc::tableLayout(request.width).fileName,
                               calc::ErrorKind::TableMissing, request.dataFolders);
        std::error_code ec;
        context.dataDir =
            table.has_parent_path() ? table.parent_path() : std::filesystem::current_path(ec);
    }
    context.writeResultFile = false;
    calc::calculate(inputs, *state, context);

    // The photon fluence is in Spectrum now (the quantity conversion of a fluence run changes
    // nothing): the beam quality is taken from it, and the other two quantities are converted
    // from it by the procedure the calculation ends with, so each equals a run for that quantity.
    const calc::ChannelWidth width = inputs.width;
    const int count = calc::channelCount(width);
    result.quality = calc::beamQuality(state->Spectrum, *state, width);
    result.energies = channelEnergies(width, count);
    result.fluence = relativeValues(*state, count);
    const calc::ChannelArray fluence = state->Spectrum;
    state->QuantityMode = calc::Quantity::Exposure;
    calc::convertQuantity(*state, width);
    result.exposure = relativeValues(*state, count);
    state->Spectrum = fluence;
    state->QuantityMode = calc::Quantity::EnergyFluence;
    calc::convertQuantity(*state, width);
    result.energyFluence = relativeValues(*state, count);
    return result;
}

std::vector<std::string> materialNames(const std::filesystem::path &dataDir,
                                       const std::vector<std::filesystem::path> &dataFolders)
{
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path folder =
        dataDir.empty() ? calc::materialFolder(dataFolders) : dataDir;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path &path = it->path();
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if ((extension == ".ele" || extension == ".mix") && it->is_regular_file(ec)) {
            names.push_back(path.filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace pyk
