#pragma once

#include <filesystem>
#include <functional>

#include "attenuationtable.h"
#include "calcstate.h"
#include "inputs.h"
#include "resultfile.h"

namespace calc {

/// Where a calculation finds its tables and leaves its result file, and the two stages that
/// belong to the window system. Both hooks may be empty.
struct CalcContext
{
    /// Folder of "MUs02.dat" and "MUs05.dat"; the working folder by default (bare names).
    std::filesystem::path dataDir;
    /// Path of the spectrum result file; `kResultFileName` in the working folder by default (the
    /// window and kestrane-calc take it from `resultFilePath`).
    std::filesystem::path resultFile = kResultFileName;
    /// When false the result file is not written (the command line without --result-file).
    bool writeResultFile = true;
    /// The attenuation table of the width's layout read beforehand (`readAttenuationTable` with
    /// `tableLayout(width)`), taken instead of the file in `dataDir` so that many spectra share
    /// one reading; none by default. A table read with another layout is refused (`BadInput`).
    /// It must outlive the calculation and may be shared by calculations on several threads.
    const AttenuationColumns *table = nullptr;
    /// Sees the state right after the result file is written, while `Spectrum` still holds the
    /// filtered photon fluence of channels 1..C (before the quantity conversion): where a caller
    /// takes the beam quality from. Nothing after it refuses the calculation.
    std::function<void(const CalcState &)> fluence;
    /// Lets pending window events run once, right after the result file is written.
    std::function<void()> yield;
    /// Plots the finished spectrum (the last stage).
    std::function<void(const CalcState &)> plot;
};

/// The three calculation procedures, one per channel width (0.2, 0.5 and 1.0 keV), each on the
/// inputs `state` holds. Each runs, in order: load the attenuation table, zero `Spectrum` over the
/// width's channels, tube output (Tucker's formula with the tungsten K lines, averaged over the
/// waveform steps), filtration and photon fluence with its maximum, result file, the fluence hook
/// and yield, quantity conversion and reference scale, plot.
///
/// Refused with `CalcError`, before anything is computed or written: a missing or malformed
/// table (or a `context.table` read for another width), an input that is not finite, a target
/// angle outside the open interval (0, 90) degrees.
/// After the filtration: every channel 0 (`AllFiltered`) or a non-finite maximum (`Overflow`);
/// then neither the result file nor the spectrum scale is touched. A failed write of the result
/// file leaves the previous one whole (`ResultWrite`).
///
/// A refused calculation changes nothing in `state`: every stage up to the result file works on
/// a copy, which replaces `state` only once nothing can refuse any more (the hooks then see
/// `state` itself). Calculations on distinct states may run at once on several threads; nothing
/// here touches a program-wide state.
void CalcSpectrum02(CalcState &state, const CalcContext &context);
void CalcSpectrum05(CalcState &state, const CalcContext &context);
void CalcSpectrum10(CalcState &state, const CalcContext &context);

/// The procedure for `state.ChannelWidthMode`, on the inputs `state` holds.
void calcSpectrum(CalcState &state, const CalcContext &context);

/// The calculation of `inputs` for a caller's own `state`: the procedure of `inputs.width` with
/// the inputs written into the state (thicknesses converted to cm). The same refusals and the same
/// guarantee as above: when it throws, `state` is byte for byte as it was, inputs included;
/// otherwise it holds the inputs and the finished spectrum. The fields a caller reads afterwards:
/// `Spectrum` (the quantity shown, channels 1 .. C), `SpectrumMax`, `StepSpectrum`,
/// `MuTungsten`, `MuAluminium`, `MuCopper`, `MuEnAir` of the width's channels.
void calculate(const Inputs &inputs, CalcState &state, const CalcContext &context);

} // namespace calc
