/*
 * Connects the page's choices to the calculation in two calls, spectrumOf and then figuresOf, made
 * with the same request. spectrumOf turns the page's Request into a calc::Request, reading each
 * material filter from its text. It then filters a tube output that Tables reuses while width,
 * voltage, angle and waveform stay the same. Tables also reads each width's attenuation table once
 * from its data folder and keeps it. figuresOf checks the spectrum against the request, derives
 * the fluence, the shown quantity, their relative values and the beam quality, and only then
 * writes the graph's fields into the CalcState.
 */
#include "webcore.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "calcerror.h"
#include "resultfile.h"

namespace web {

// Only the cause is set, so the wording layer reports that the file cannot be opened, with no
// field, value or record.
calc::ErrorFacts cannotOpen()
{
    calc::ErrorFacts facts;
    facts.cause = calc::Cause::CannotOpen;
    return facts;
}

namespace {

std::string fileText(const std::string &path)
{
    // The whole file is read as raw bytes. An empty file gives an empty string here and raises no
    // error.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Record 0 keeps calcDetail from adding a record prefix to this refusal.
        throw calc::CalcError(calc::ErrorKind::TableMissing, path, 0, "not in the page's data",
                              cannotOpen());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t widthIndex(calc::ChannelWidth width)
{
    // Normalises the width through widthFacts first, so widths it reports as the same share one
    // slot. A width whose mode number is 1 uses slot 0 of m_read.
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
    // Runs after every field above is set, so the reference sees this spectrum's values, maximum
    // and mode.
    calc::applyReference(state);
}

/// The conditions as kestrane-calc's writers describe them: the numbers as typed, each filter by
/// the name the page shows (a shipped file's bare name, as kestrane-calc run in the data folder
/// names it); the titles are filled in once the files are read.
report::Condition conditionOf(const Request &request)
{
    report::Condition condition;
    condition.kv = request.kv;
    condition.angle = request.angle;
    condition.inherentMm = request.inherentMm;
    condition.alMm = request.alMm;
    condition.cuMm = request.cuMm;
    condition.waveform = request.waveform;
    condition.width = request.width;
    for (const FilterChoice &filter : request.filters) {
        // Titles are left empty here; figuresOf fills them from the parsed materials.
        condition.filters.push_back({filter.name, filter.mm, {}});
    }
    return condition;
}

} // namespace

Tables::Tables(std::string dataFolder)
    : m_folder(std::move(dataFolder))
{}

const calc::Tables &Tables::of(calc::ChannelWidth width)
{
    std::optional<calc::Tables> &slot = m_read[widthIndex(width)];
    // If parsing throws, the slot stays empty, so the next call tries to read the file again.
    if (!slot) {
        const calc::ChannelWidth normalised = calc::widthFacts(width).width;
        const calc::TableLayout layout = calc::tableLayout(normalised);
        const std::string path = m_folder + "/" + layout.fileName;
        slot =
            calc::tablesOf(normalised, calc::parseAttenuationTable(path, fileText(path), layout));
    }
    return *slot;
}

const calc::TubeOutput &Tables::tubeOutput(const calc::Request &request)
{
    // Checked before the cache, so a refused request throws even when a matching output is held.
    calc::refuseUncomputable(request);
    const calc::Tables &tables = of(request.width);
    // The voltage and angle are compared exactly: 80 kV against 80.0000001 kV computes a new
    // output.
    if (!m_output || m_output->width != tables.width || m_output->kv != request.kv ||
        m_outputAngle != request.angleDeg || m_outputWaveform != request.waveform) {
        // Freeing the old output before computing the new one avoids holding both large outputs at
        // once. If the computation throws, m_output stays null and the next call recomputes.
        m_output.reset();
        m_output = std::make_unique<calc::TubeOutput>(calc::computeTubeOutput(request, tables));
        m_outputAngle = request.angleDeg;
        m_outputWaveform = request.waveform;
    }
    return *m_output;
}

calc::MaterialFile readMaterial(const std::string &name, const std::string &text)
{
    return calc::parseMaterialFile(name, text);
}

calc::Request coreRequest(const Request &request)
{
    calc::Request core = report::requestOf(conditionOf(request));
    for (std::size_t k = 0; k < request.filters.size(); ++k) {
        // Expects core.filters to hold one entry per page filter, in the same order.
        core.filters[k].material = readMaterial(request.filters[k].name, request.filters[k].text);
    }
    return core;
}

calc::Spectrum spectrumOf(const Request &request, Tables &tables)
{
    const calc::Request core = coreRequest(request);
    // computeSpectrum in its two stages, so that a spectrum differing from the last one only in
    // its filtration skips the tube output.
    return calc::filterTubeOutput(tables.tubeOutput(core), core, tables.of(request.width));
}

Figures figuresOf(const Request &request, const calc::Spectrum &spectrum, calc::CalcState &state,
                  Tables &tables)
{
    const calc::ChannelWidth width = calc::widthFacts(request.width).width;
    // Rejects a spectrum of another width or voltage, and a maximum that is zero, negative, NaN or
    // infinite. For example, a spectrum computed at 80 kV sent with a 90 kV request throws
    // BadInput.
    if (spectrum.width != width || spectrum.kv != request.kv ||
        !(spectrum.maximum > 0 && std::isfinite(spectrum.maximum))) {
        throw calc::CalcError(calc::ErrorKind::BadInput, "", 0,
                              "the spectrum given is not one of these conditions");
    }
    // Every step that can throw comes before layIntoState, so a refusal leaves state untouched.
    const calc::Request core = coreRequest(request);
    const calc::Tables &table = tables.of(width);

    Figures figures;
    figures.condition = conditionOf(request);
    for (std::size_t k = 0; k < core.filters.size(); ++k) {
        figures.condition.filters[k].title = core.filters[k].material.title;
    }
    // The fluence is always computed. When PhotonFluence is also the shown quantity, it is
    // computed twice.
    figures.fluence = calc::quantityValues(spectrum, calc::Quantity::PhotonFluence, table);
    figures.relativeFluence = calc::relativeValues(figures.fluence, width);
    figures.shown = calc::quantityValues(spectrum, request.quantity, table);
    figures.values = calc::relativeValues(figures.shown, width);
    figures.quality = calc::beamQuality(spectrum, table);
    layIntoState(figures.shown, request, state);
    return figures;
}

} // namespace web
