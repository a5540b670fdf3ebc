#include "pycalculation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "calcerror.h"
#include "calculation.h"
#include "datalookup.h"
#include "materialfile.h"
#include "montecarlo.h"

namespace pyk {

namespace {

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

/// The keyword argument a refusal is about.
const char *argumentOf(const calc::RequestProblem &problem)
{
    switch (problem.field) {
    case calc::RequestField::Kv:
        return "kv";
    case calc::RequestField::Angle:
        return "angle";
    case calc::RequestField::InherentAl:
        return "inherent_al";
    case calc::RequestField::AddedAl:
        return "al";
    case calc::RequestField::AddedCu:
        return "cu";
    case calc::RequestField::Filters:
    case calc::RequestField::FilterThickness:
        break;
    }
    return "filters";
}

/// Refuses what the calculation refuses, with the argument named where the module always has
/// (the voltage, the filters) and for a thickness below 0; the calculation's own words for a
/// value that is not finite and for the angle.
void check(const calc::Request &request)
{
    const std::optional<calc::RequestProblem> problem = calc::checkRequest(request);
    if (!problem) {
        return;
    }
    const std::string text = calc::refusalText(*problem);
    switch (problem->refusal) {
    case calc::Refusal::NotFinite:
        throw calc::CalcError(calc::ErrorKind::BadInput, "", 0, text);
    case calc::Refusal::AngleRange:
        throw calc::CalcError(calc::ErrorKind::BadAngle, "", 0, text);
    default:
        break;
    }
    throw std::invalid_argument(std::string(argumentOf(*problem)) + ": " + text);
}

/// The tube outputs of the last few (voltage, angle, waveform, width) a caller asked for, so that
/// a loop over filters at one voltage computes the tube output once. An entry also holds the
/// tables it was computed from and is used only with tables equal bit for bit (a folder's table
/// may differ from another's, or change on disk). Bounded to `kCapacity` entries, the least
/// recently used let go first; one mutex guards it, as calls run with the GIL released.
class TubeOutputCache final
{
public:
    /// The tube output of `request` with `tables`: a kept one, or computed (outside the lock)
    /// and kept. Refused as `calc::computeTubeOutput`.
    std::shared_ptr<const calc::TubeOutput> get(const calc::Request &request,
                                                const calc::Tables &tables)
    {
        const Key key{request.kv, request.angleDeg, request.waveform,
                      calc::widthFacts(request.width).width};
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
                if (sameKey(entry->key, key) && sameTables(*entry->tables, tables)) {
                    m_entries.splice(m_entries.begin(), m_entries, entry);
                    return m_entries.front().output;
                }
            }
        }
        auto output =
            std::make_shared<const calc::TubeOutput>(calc::computeTubeOutput(request, tables));
        auto kept = std::make_shared<const calc::Tables>(tables);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_front({key, std::move(kept), output});
        if (m_entries.size() > kCapacity) {
            m_entries.pop_back();
        }
        return output;
    }

private:
    static constexpr std::size_t kCapacity = 8;

    struct Key
    {
        double kv;
        double angleDeg;
        calc::Waveform waveform;
        calc::ChannelWidth width;
    };

    struct Entry
    {
        Key key;
        std::shared_ptr<const calc::Tables> tables;
        std::shared_ptr<const calc::TubeOutput> output;
    };

    /// Equal as numbers: -0 and 0 give the same tube output, NaN never reaches here (refused).
    static bool sameKey(const Key &a, const Key &b)
    {
        return a.kv == b.kv && a.angleDeg == b.angleDeg && a.waveform == b.waveform &&
               a.width == b.width;
    }

    static bool sameColumn(const calc::ChannelArray &a, const calc::ChannelArray &b)
    {
        return std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
    }

    static bool sameTables(const calc::Tables &a, const calc::Tables &b)
    {
        const calc::AttenuationColumns &x = a.columns;
        const calc::AttenuationColumns &y = b.columns;
        return a.width == b.width && x.layout.records == y.layout.records &&
               x.layout.everySecondRow == y.layout.everySecondRow &&
               sameColumn(x.tungsten, y.tungsten) && sameColumn(x.aluminium, y.aluminium) &&
               sameColumn(x.copper, y.copper) && sameColumn(x.air, y.air);
    }

    std::mutex m_mutex;
    std::list<Entry> m_entries;
};

TubeOutputCache &tubeOutputs()
{
    static TubeOutputCache cache;
    return cache;
}

} // namespace

std::vector<std::filesystem::path> moduleDataFolders(const std::filesystem::path &installedData)
{
    std::vector<std::filesystem::path> folders = calc::dataFolders({});
    const std::filesystem::path installed = installedData.lexically_normal();
    std::erase(folders, installed);
    folders.insert(folders.begin() + 1, installed);
    return folders;
}

std::filesystem::path resolveFilterFile(const std::filesystem::path &file, const DataLookup &lookup)
{
    return calc::findMaterialFile(file, lookup.dataDir, lookup.dataFolders);
}

SpectrumResult computeSpectrum(const report::Condition &condition, const DataLookup &lookup)
{
    calc::Request request = report::requestOf(condition);
    check(request);

    SpectrumResult result;
    result.condition = condition;
    result.condition.targetAlMm = 0;
    for (std::size_t k = 0; k < condition.filters.size(); ++k) {
        request.filters[k].material =
            calc::readMaterialFile(resolveFilterFile(condition.filters[k].file, lookup));
        result.condition.filters[k].title = request.filters[k].material.title;
    }
    std::filesystem::path dataDir = lookup.dataDir;
    if (dataDir.empty()) {
        // The calculation would look in the host program's folders: name the table's own.
        const std::filesystem::path table =
            calc::findDataFile(calc::tableLayout(request.width).fileName,
                               calc::ErrorKind::TableMissing, lookup.dataFolders);
        std::error_code ec;
        dataDir = table.has_parent_path() ? table.parent_path() : std::filesystem::current_path(ec);
    }
    const calc::Tables tables = calc::loadTables(request.width, dataDir);

    // One tube output, filtered once as given and, for a target, again with the aluminium found;
    // the last few are kept for the next calls.
    const std::shared_ptr<const calc::TubeOutput> kept = tubeOutputs().get(request, tables);
    const calc::TubeOutput &output = *kept;
    calc::Spectrum spectrum = calc::filterTubeOutput(output, request, tables);
    if (condition.targetHvl1Mm) {
        try {
            result.condition.targetAlMm =
                calc::aluminiumForHvl1(spectrum, tables, *condition.targetHvl1Mm);
        } catch (const calc::CalcError &e) {
            throw calc::CalcError(e.kind(), e.file(), e.line(), "target_hvl1: " + e.detail());
        }
        request.addedAlMm = condition.alMm + result.condition.targetAlMm;
        spectrum = calc::filterTubeOutput(output, request, tables);
    }

    const calc::ChannelWidth width = spectrum.width;
    result.quality = calc::beamQuality(spectrum, tables);
    result.energies = channelEnergies(width, calc::channelCount(width));
    result.fluence = calc::relativeValues(
        calc::quantityValues(spectrum, calc::Quantity::PhotonFluence, tables), width);
    result.exposure = calc::relativeValues(
        calc::quantityValues(spectrum, calc::Quantity::Exposure, tables), width);
    result.energyFluence = calc::relativeValues(
        calc::quantityValues(spectrum, calc::Quantity::EnergyFluence, tables), width);
    return result;
}

std::string sourceText(const report::Condition &condition, std::span<const double> relativeFluence,
                       report::OutputFormat format)
{
    calc::QuantityValues fluence;
    fluence.maximum = 1;
    for (std::size_t i = 0; i < relativeFluence.size() && i < calc::kMaxChannel; ++i) {
        fluence.values[i + 1] = relativeFluence[i];
    }
    const report::SourceHistogram histogram = report::sourceHistogram(fluence, condition.width);
    return report::formatSource(format, histogram, report::sourceDescription(condition, histogram));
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
