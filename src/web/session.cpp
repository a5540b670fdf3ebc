#include "session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exporttable.h"
#include "filtration.h"
#include "graphframe.h"
#include "montecarlo.h"
#include "plotspectrum.h"
#include "resultfile.h"

namespace web {

Session::Session(std::string dataFolder)
    : m_tables(std::move(dataFolder))
    , m_state(std::make_unique<calc::CalcState>())
{
    reset(calc::Quantity::PhotonFluence);
}

void Session::reset(calc::Quantity quantity)
{
    m_state->SpectrumMax = 0;
    m_state->ReferenceMode = calc::Reference::None;
    m_state->ReferenceMax = 0;
    m_state->QuantityMode = quantity;
    m_cursor = {};
    m_curves.clear();
    graph::drawGraphFrame(m_surface, quantity);
}

void Session::retitle(calc::Quantity quantity)
{
    m_state->QuantityMode = quantity;
    graph::repaintQuantityTitle(m_surface, quantity);
}

const Curve &Session::draw(const Request &request, int color, bool takeReference)
{
    if (takeReference) {
        m_state->ReferenceMode = calc::Reference::Next;
    }
    Curve curve;
    curve.request = request;
    curve.color = color;
    curve.figures = computeSpectrum(request, *m_state, m_tables);
    // The quantity relative to its own maximum (the graph's full scale may be a reference's).
    curve.values = curve.figures.values;
    const calc::ChannelWidth width = request.width;
    graph::plotSpectrum(m_surface, *m_state, m_cursor, color,
                        std::string(calc::widthFacts(width).caption));
    m_cursor.CursorActive = 0;
    m_curves.push_back(std::move(curve));
    return m_curves.back();
}

graph::CursorView Session::pointer(double x, double y)
{
    return graph::cursorMouseMove(*m_state, m_cursor, m_factor, x, y);
}

graph::CursorView Session::key(graph::CursorKey key)
{
    return graph::cursorKey(*m_state, m_cursor, m_factor, key);
}

std::string Session::exportText(int separator, int unit, int normalisation, int energyForm,
                                int valueForm) const
{
    if (m_curves.empty()) {
        return {};
    }
    const Curve &last = m_curves.back();
    dialogs::ExportChoice choice;
    choice.separator = separator == 1 ? dialogs::Separator::Space : dialogs::Separator::Comma;
    choice.unit = unit == 1 ? dialogs::EnergyUnit::MeV : dialogs::EnergyUnit::KeV;
    choice.normalisation =
        normalisation == 1 ? dialogs::Normalisation::TotalNumber : dialogs::Normalisation::Maximum;
    choice.energyForm =
        energyForm == 1 ? dialogs::NumberForm::Exponent : dialogs::NumberForm::Decimal;
    choice.valueForm =
        valueForm == 1 ? dialogs::NumberForm::Exponent : dialogs::NumberForm::Decimal;
    const calc::ExportGrid grid = dialogs::exportGrid(last.request.width);
    auto table = std::make_unique<dialogs::ExportTable>();
    dialogs::buildExportLines(
        *table, choice, grid.factor,
        calc::parseResultValues(calc::kResultFileName, last.figures.resultText, grid.count));
    return dialogs::exportFileText(dialogs::exportHeader(choice), *table, grid.count);
}

std::string Session::sourceText(const std::string &format) const
{
    const struct
    {
        const char *name;
        report::OutputFormat format;
    } kFormats[] = {{"mcnp", report::OutputFormat::Mcnp},
                    {"egsnrc", report::OutputFormat::Egsnrc},
                    {"geant4", report::OutputFormat::Geant4},
                    {"phits", report::OutputFormat::Phits}};

    if (m_curves.empty()) {
        return {};
    }
    const Curve &last = m_curves.back();
    const Request &r = last.request;
    report::Condition o;
    o.kv = r.kv;
    o.angle = r.angle;
    o.inherentMm = r.inherentMm;
    o.alMm = r.alMm;
    o.cuMm = r.cuMm;
    o.waveform = r.waveform;
    o.width = r.width;
    for (const FilterChoice &f : r.filters) {
        o.filters.push_back({f.name, f.mm, {}});
    }
    for (const auto &known : kFormats) {
        if (format == known.name) {
            // The histogram of the photon fluence relative to its maximum, as kestrane-calc
            // forms it.
            auto fluence = std::make_unique<calc::QuantityValues>();
            fluence->values = last.figures.photonFluence;
            fluence->maximum = 1;
            const report::SourceHistogram histogram = report::sourceHistogram(*fluence, r.width);
            return report::formatSource(known.format, histogram,
                                        report::sourceDescription(o, histogram));
        }
    }
    return {};
}

FilterChoice Session::shippedFilter(const std::string &name, double mm) const
{
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') {
        throw calc::CalcError(calc::ErrorKind::MaterialMissing, name, 0,
                              "not one of the page's material files");
    }
    std::ifstream in(m_tables.dataFolder() + "/" + name, std::ios::binary);
    if (!in) {
        throw calc::CalcError(calc::ErrorKind::MaterialMissing, name, 0,
                              "not one of the page's material files");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return {name, text.str(), mm};
}

std::vector<MaterialEntry> Session::materials() const
{
    std::vector<MaterialEntry> entries;
    for (const auto &entry : std::filesystem::directory_iterator(m_tables.dataFolder())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".ele" || extension == ".mix") {
            const std::string name = entry.path().filename().string();
            entries.push_back({name, calc::readMaterialTitle(entry.path())});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const MaterialEntry &a, const MaterialEntry &b) { return a.name < b.name; });
    return entries;
}

} // namespace web
