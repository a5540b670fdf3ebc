#pragma once

// The calculation as one call: a request in, a spectrum value out. No file is written, nothing
// calls back, nothing program-wide is read or changed; the tables are read once per channel
// width and may be shared by any number of threads.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "attenuationtable.h"
#include "beamquality.h"
#include "calcstate.h"
#include "channelwidth.h"
#include "inputs.h"
#include "materialfile.h"
#include "request.h"

namespace calc {

/// What `checkRequest` refuses; `refusalText` words each once.
enum class Refusal
{
    VoltageRange,      ///< a voltage outside 30 .. 150 kV (or not a number)
    TooManyFilters,    ///< more than three material filters
    NotFinite,         ///< a value that is not a finite number
    AngleRange,        ///< an angle outside the open interval (0, 90) degrees
    NegativeThickness, ///< a thickness below 0 mm
};

/// The input a refusal is about; the front ends name it as their option or argument.
enum class RequestField
{
    Kv,
    Angle,
    InherentAl,
    AddedAl,
    AddedCu,
    Filters,         ///< the list of material filters
    FilterThickness, ///< the thickness of filter `RequestProblem::filter`
};

/// Why a request cannot be computed and where.
struct RequestProblem
{
    Refusal refusal;
    RequestField field;
    int filter = 0; ///< 1 .. 3 for `FilterThickness`
};

/// The one English text of a refusal, without the field's name ("the tube voltage must be from
/// 30 to 150 kV"); `NotFinite` names the field ("the target angle is not a finite number").
std::string refusalText(const RequestProblem &problem);

/// The first thing in `request` that cannot be computed, checked in this order: the voltage
/// (30 .. 150 kV; NaN is outside), the number of filters, each value finite (angle, inherent,
/// aluminium, copper, filters), the angle inside (0, 90) degrees, each thickness at least 0.
/// Empty when the request can be computed.
std::optional<RequestProblem> checkRequest(const Request &request);

/// Throws `CalcError` for what `checkRequest` finds, as `computeSpectrum` does before it
/// computes: `BadAngle` for the angle, `BadInput` for the rest, with `refusalText`.
void refuseUncomputable(const Request &request);

/// The attenuation coefficients of one channel width, read once. Immutable once made: share one
/// between threads freely.
struct Tables
{
    ChannelWidth width = ChannelWidth::Medium; ///< the width the columns were read for
    AttenuationColumns columns;
};

/// The attenuation table a calculation of `width` reads (absolute): in `dataDir` when one is
/// given, else wherever `findDataFile` finds it first. Throws `CalcError` (`TableMissing`) when
/// no data folder holds it.
std::filesystem::path attenuationTablePath(ChannelWidth width,
                                           const std::filesystem::path &dataDir);

/// The tables of `width` from `dataDir` (the working folder and the data folders when empty,
/// as `attenuationTablePath`). Throws `CalcError` (`TableMissing`, `TableFormat`).
Tables loadTables(ChannelWidth width, const std::filesystem::path &dataDir);

/// The tables of `width` from columns read beforehand. Refused with `CalcError` (`BadInput`)
/// when `columns` was read with another width's layout.
Tables tablesOf(ChannelWidth width, AttenuationColumns columns);

/// The unfiltered tube output of one voltage, angle, waveform and width (Tucker's formula with
/// the tungsten K lines, averaged over the waveform steps): the energy spectrum in channels
/// 2 .. the last channel of the peak voltage, 0 elsewhere. It depends on nothing else of a
/// request, so one tube output may be filtered for many filtrations.
struct TubeOutput
{
    ChannelWidth width = ChannelWidth::Medium;
    double kv = 0;
    ChannelArray energy{};       ///< index i: channel i
    ChannelArray stepSpectrum{}; ///< the last waveform step before averaging (the window's record)
};

/// A filtered photon-fluence spectrum: channels 1 .. `channelCount(width)`, index 0 unused, and
/// its maximum (positive and finite).
struct Spectrum
{
    ChannelWidth width = ChannelWidth::Medium;
    double kv = 0;
    ChannelArray fluence{};
    double maximum = 0;
    ChannelArray stepSpectrum{}; ///< carried over from the tube output
};

/// The tube output of `request` (its voltage, angle, waveform and width). Refused with
/// `CalcError` as `computeSpectrum`; `tables` must be of the request's width.
TubeOutput computeTubeOutput(const Request &request, const Tables &tables);

/// `output` filtered by the filtration of `request` (inherent and added aluminium, copper, the
/// material filters): for channel i, F c a * output(i) / E_i. `output` must be the tube output
/// of `request`. Refused with `CalcError`: `AllFiltered` when every channel is 0, `Overflow`
/// when the maximum is not finite.
Spectrum filterTubeOutput(const TubeOutput &output, const Request &request, const Tables &tables);

/// The photon fluence of `request`: `filterTubeOutput(computeTubeOutput(...))`. Refused with
/// `CalcError` before anything is computed when `checkRequest` finds a problem (`BadInput`, or
/// `BadAngle` for the angle, with `refusalText`) or `tables` belong to another width; then as
/// `filterTubeOutput`. Bit for bit the spectrum the window's calculation leaves.
Spectrum computeSpectrum(const Request &request, const Tables &tables);

/// One quantity of a spectrum over channels 1 .. C and its maximum: photon fluence as it is,
/// exposure E_i * (muEnAir_i * Phi_i), energy fluence E_i * Phi_i.
struct QuantityValues
{
    ChannelArray values{};
    double maximum = 0;
};

QuantityValues quantityValues(const Spectrum &spectrum, Quantity quantity, const Tables &tables);

/// `values` / `maximum` for channels 1 .. C, the figures every output prints.
std::vector<double> relativeValues(const QuantityValues &quantity, ChannelWidth width);

/// The beam quality of the spectrum's photon fluence (see `beamQuality` in beamquality.h).
BeamQuality beamQuality(const Spectrum &spectrum, const Tables &tables);

/// The aluminium thickness x in mm that, added to the filtration of `spectrum`, makes its first
/// half-value layer in aluminium equal `targetMm`. Added aluminium multiplies channel i by
/// exp(-muAl_i x); it hardens the beam, so HVL1 rises strictly with x toward ln 2 / (the smallest
/// coefficient of a channel with fluence). x is found by bisection to better than 1e-7 mm.
///
/// Refused with `CalcError` (`BadInput`), saying what the beam has: a target below the HVL1 of
/// the spectrum as it is, a target at or above the limit added aluminium approaches (or one that
/// needs so much aluminium that nothing is left of the spectrum).
double aluminiumForHvl1(const Spectrum &spectrum, const Tables &tables, double targetMm);

} // namespace calc
