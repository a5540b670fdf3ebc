#pragma once

#include "calculation.h"

namespace ui {

/// Lays a computed spectrum into the window's calculation record `state`, as the graph, the
/// cursor readout and the next draw read it: the inputs of `request` (thicknesses in cm), its
/// waveform and width, the attenuation columns of `tables` (channels 1 .. the table's rows),
/// `shown` (the quantity on show of `spectrum`, channels 1 .. C) as `Spectrum` with its maximum
/// as `SpectrumMax`, and the tube output's last waveform step as `StepSpectrum`. Then the
/// reference scale: a pending reference (`Reference::Next`) takes this maximum and becomes fixed;
/// a fixed one puts its maximum in `SpectrumMax`.
///
/// The material filters of `state` and its quantity are the window's choices and stay as they
/// are; so do the channels above the width's last.
void recordSpectrum(calc::CalcState &state, const calc::Request &request,
                    const calc::Spectrum &spectrum, const calc::QuantityValues &shown,
                    const calc::Tables &tables);

} // namespace ui
