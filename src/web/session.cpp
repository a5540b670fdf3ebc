/*
 * Holds one page's graph: the calculation state, the cursor, a recording surface and the curves
 * drawn since the last reset. A draw computes the spectrum from the data folder's tables, or takes
 * one computed elsewhere. plot then works out its figures, draws it onto the surface from the
 * state and appends the curve. Export and report texts are built from the last curve alone. The
 * constructor ends in reset, so a new session already holds the empty frame's drawing.
 */
#include "session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exporttable.h"
#include "graphframe.h"
#include "montecarlo.h"
#include "output.h"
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
    // The reference is requested before the spectrum is computed, so it stays pending when
    // spectrumOf throws.
    if (takeReference) {
        requestReference();
    }
    return plot(request, spectrumOf(request, m_tables), color);
}

calc::Spectrum Session::compute(const Request &request)
{
    return spectrumOf(request, m_tables);
}

const Curve &Session::drawComputed(const Request &request, const calc::Spectrum &spectrum,
                                   int color, bool takeReference)
{
    if (takeReference) {
        requestReference();
    }
    return plot(request, spectrum, color);
}

void Session::requestReference()
{
    m_state->ReferenceMode = calc::Reference::Next;
}

const Curve &Session::plot(const Request &request, const calc::Spectrum &spectrum, int color)
{
    Curve curve;
    curve.request = request;
    curve.color = color;
    curve.figures = figuresOf(request, spectrum, *m_state, m_tables);
    // The quantity relative to its own maximum (the graph's full scale may be a reference's).
    curve.values = curve.figures.values;
    const calc::ChannelWidth width = request.width;
    graph::plotSpectrum(m_surface, *m_state, m_cursor, color,
                        std::string(calc::widthFacts(width).caption));
    m_cursor.CursorActive = 0;
    // The curve is appended only after plotSpectrum returns, so a throw on the way leaves m_curves
    // unchanged.
    m_curves.push_back(std::move(curve));
    // The returned reference points into m_curves; the next push_back may reallocate and leave it
    // dangling, and reset clears it.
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
    // Only the last curve is exported; without one the text is empty.
    if (m_curves.empty()) {
        return {};
    }
    const Curve &last = m_curves.back();
    dialogs::ExportChoice choice;
    // Each choice is 1 for its first option and anything else for the other: (1, 0, 0, 0, 1) gives
    // space, keV, maximum, decimal energies and exponent values.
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
    // The photon fluence goes through the result file's text and its parser, so the export sees
    // the values as that file holds them, at the grid's count.
    dialogs::buildExportLines(
        *table, choice, grid.factor,
        calc::parseResultValues(calc::kResultFileName,
                                calc::resultFileText(last.figures.fluence.values,
                                                     last.figures.fluence.maximum,
                                                     last.request.width),
                                grid.count));
    return dialogs::exportFileText(dialogs::exportHeader(choice), *table, grid.count);
}

std::string Session::reportText(const std::string &format) const
{
    if (m_curves.empty()) {
        return {};
    }
    const Curve &last = m_curves.back();
    const Figures &f = last.figures;
    // Walks the known formats for the one named; an unknown name, or Compare, falls through to the
    // empty text.
    for (const report::FormatFacts &known : report::kOutputFormats) {
        if (format != known.name || known.format == report::OutputFormat::Compare) {
            continue; // the comparison needs a measured spectrum, which the page has none of
        }
        if (known.source) {
            // A source is always of the photon fluence, whatever quantity the graph shows.
            const report::SourceHistogram histogram =
                report::sourceHistogram(f.fluence, f.condition.width);
            return report::formatSource(known.format, histogram,
                                        report::sourceDescription(f.condition, histogram));
        }
        return report::formatSpectrum(f.condition, known.format, last.request.quantity, f.shown,
                                      f.quality);
    }
    return {};
}

FilterChoice Session::shippedFilter(const std::string &name, double mm) const
{
    // Only a bare file name is accepted: empty, any '/', or a leading dot (so ".." and hidden
    // files) is refused. The empty test comes first so front() is never called on an empty string.
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') {
        throw calc::CalcError(calc::ErrorKind::MaterialMissing, name, 0,
                              "not one of the page's material files");
    }
    // Read whole and in binary, so the filter's text is the file's bytes unchanged.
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
    // Only the data folder itself, not its subfolders, and only files ending .ele or .mix.
    for (const auto &entry : std::filesystem::directory_iterator(m_tables.dataFolder())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".ele" || extension == ".mix") {
            const std::string name = entry.path().filename().string();
            entries.push_back({name, calc::readMaterialTitle(entry.path())});
        }
    }
    // directory_iterator yields no set order, so names are sorted for a stable list.
    std::sort(entries.begin(), entries.end(),
              [](const MaterialEntry &a, const MaterialEntry &b) { return a.name < b.name; });
    return entries;
}

} // namespace web
