/*
 * Runs the window's calculation of one request and lays the result into its record.
 * calculateSpectrum does every step that can refuse before anything else. It then takes the beam
 * quality, turning its refusal into none, and yields once. Only after that does it change the
 * state, through recordSpectrum, which copies the inputs, the attenuation table and the shown
 * channels and settles the reference scale last.
 */
#include "windowcalculation.h"

#include "attenuationtable.h"
#include "calcerror.h"
#include "inputs.h"
#include "resultfile.h"
#include "resultfilerecord.h"

namespace ui {

std::optional<calc::BeamQuality> calculateSpectrum(calc::CalcState &state,
                                                   const calc::Request &request,
                                                   const CalculationPlaces &places,
                                                   ResultFileRecord &resultFile,
                                                   const std::function<void()> &yield)
{
    // Everything that may refuse comes first and changes nothing: the inputs, the width's
    // tables, the spectrum itself and the write of its result file.
    calc::refuseUncomputable(request);
    const calc::Tables tables = calc::loadTables(request.width, places.dataDir);
    const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
    resultFile.write(places.resultFile,
                     calc::resultFileText(spectrum.fluence, spectrum.maximum, spectrum.width),
                     spectrum.width);

    // A spectrum the figures cannot be computed for still draws.
    std::optional<calc::BeamQuality> quality;
    try {
        quality = calc::beamQuality(spectrum, tables);
    } catch (const calc::CalcError &) {
        quality.reset();
    }
    if (yield) {
        // Called after the file is written and before the state changes, so events handled here
        // still see the previous spectrum in state.
        yield();
    }
    // The result file above holds photon fluence, while the state gets the values of the quantity
    // on show, state.QuantityMode.
    recordSpectrum(state, request, spectrum,
                   calc::quantityValues(spectrum, state.QuantityMode, tables), tables);
    return quality;
}

void recordSpectrum(calc::CalcState &state, const calc::Request &request,
                    const calc::Spectrum &spectrum, const calc::QuantityValues &shown,
                    const calc::Tables &tables)
{
    state.TubeVoltage = request.kv;
    state.TargetAngle = request.angleDeg;
    state.InherentFilterAl = calc::cmFromMm(request.inherentAlMm);
    state.AddedFilterAl = calc::cmFromMm(request.addedAlMm);
    state.AddedFilterCu = calc::cmFromMm(request.addedCuMm);
    state.RectifierMode = request.waveform;
    state.ChannelWidthMode = spectrum.width;
    calc::storeAttenuationTable(state, tables.columns, calc::tableLayout(spectrum.width).records);

    const int count = calc::channelCount(spectrum.width);
    // Channels run 1 .. count inclusive; slot 0 and the slots above count keep what they held.
    for (int i = 1; i <= count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        state.Spectrum[k] = shown.values[k];
        state.StepSpectrum[k] = spectrum.stepSpectrum[k];
    }
    state.SpectrumMax = shown.maximum;
    // Last, so the reference logic sees this spectrum's SpectrumMax.
    calc::applyReference(state);
}

} // namespace ui
