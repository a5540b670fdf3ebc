#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "calculation.h"

namespace ui {

class ResultFileRecord;

/// Where the window's calculation reads its tables and writes its result file.
struct CalculationPlaces
{
    /// Folder of the attenuation tables; empty: the working folder and the data folders.
    std::filesystem::path dataDir;
    /// The result file (`dialogs::resultFileLocation` in the window).
    std::filesystem::path resultFile;
};

/// The main window's calculation of `request` for its record `state`, shown as
/// `state.QuantityMode`. In order: the inputs checked, the attenuation tables of the width read,
/// the spectrum computed and its result file written (photon fluence relative to its maximum,
/// whatever the quantity) and held by `resultFile`; the beam quality taken from the photon
/// fluence; `yield` (the one turn of the window system's events); the spectrum laid into
/// `state` by `recordSpectrum` with the quantity on show and the reference scale. The caller
/// plots it.
///
/// Refused with `CalcError` before anything is written: what `calc::checkRequest` refuses, a
/// missing or malformed table, a spectrum filtered away or overflowing; a failed write of the
/// result file leaves the previous one whole (`ResultWrite`). A refused calculation changes
/// nothing in `state` or `resultFile`, and `yield` is not called.
///
/// Returns the beam quality, none when its figures cannot be computed for this spectrum.
std::optional<calc::BeamQuality> calculateSpectrum(calc::CalcState &state,
                                                   const calc::Request &request,
                                                   const CalculationPlaces &places,
                                                   ResultFileRecord &resultFile,
                                                   const std::function<void()> &yield);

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
