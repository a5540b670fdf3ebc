/*
 * Copies a finished draw into the calculation state and settles the reference scale.
 */
#include "spectrumrecord.h"

#include "attenuationtable.h"
#include "inputs.h"

namespace ui {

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
    // Channels are 1-based; only 1..channelCount of this width are written, and higher ones keep
    // their values.
    for (int i = 1; i <= count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        state.Spectrum[k] = shown.values[k];
        state.StepSpectrum[k] = spectrum.stepSpectrum[k];
    }
    state.SpectrumMax = shown.maximum;

    // A pending reference takes this maximum and becomes fixed; a fixed one overrides SpectrumMax,
    // so later curves use the first one's scale. Other modes keep this spectrum's own maximum.
    if (state.ReferenceMode == calc::Reference::Next) {
        state.ReferenceMax = state.SpectrumMax;
        state.ReferenceMode = calc::Reference::Fixed;
    } else if (state.ReferenceMode == calc::Reference::Fixed) {
        state.SpectrumMax = state.ReferenceMax;
    }
}

} // namespace ui
