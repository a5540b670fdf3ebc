#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

/// The unit of a spectrum file's energies (its calibration or its energy column).
enum class EnergyUnit
{
    Auto, ///< decided from the values: keV unless the highest energy is above 1000 (then eV)
    KeV,
    EV,
};

/// A straight-line energy calibration: the energy of a channel's centre is offset + gain * channel
/// (channel numbers from 0), in the unit of the reading options.
struct LinearCalibration
{
    double offset = 0;
    double gain = 0;
};

/// How a spectrum file is read. A calibration given here replaces the file's own.
struct SpectrumReadOptions
{
    std::optional<LinearCalibration> calibration;
    EnergyUnit unit = EnergyUnit::Auto;
};

/// A measured (or externally computed) spectrum as read: bin i holds `counts[i]` photons between
/// the energies `edgesKeV[i]` and `edgesKeV[i + 1]`. Invariants after a reading: at least one
/// bin, `edgesKeV` has one value more than `counts`, strictly rising and finite; every count is
/// finite and not negative, and they add up to a positive finite total. Nothing is corrected for
/// dead time, pile-up or the detector's response.
struct MeasuredSpectrum
{
    std::vector<double> edgesKeV;
    std::vector<double> counts;
    std::optional<double> liveTimeS; ///< seconds, when the file says
    std::optional<double> realTimeS; ///< seconds, when the file says
    std::string startTime;           ///< as the file writes it
    std::string description;         ///< the file's description or spectrum name
    std::string format;              ///< "mca", "spe" or "text"
};

/// Reads a spectrum file of any of the three formats, told apart by their content: Amptek
/// `.mca` (first line `<<PMCA SPECTRUM>>`), ORTEC/Maestro or IAEA `.Spe` (first line a `$KEY:`
/// block), otherwise text columns. Throws `CalcError`: `SpectrumMissing` when the file cannot be
/// opened, `SpectrumFormat` naming the file and the line for anything the readers refuse.
MeasuredSpectrum readMeasuredSpectrum(const std::filesystem::path &path,
                                      const SpectrumReadOptions &options = {});

/// The same over `text`, the whole content of a file (`name` is used in messages).
MeasuredSpectrum parseMeasuredSpectrum(const std::string &name, std::string_view text,
                                       const SpectrumReadOptions &options = {});

/// Amptek MCA: `<<PMCA SPECTRUM>>` with `KEY - value` lines (DESCRIPTION, LIVE_TIME, REAL_TIME,
/// START_TIME; others passed over), an optional `<<CALIBRATION>>` block (a `LABEL - ...` line,
/// whose unit is not trusted, then `channel energy` pairs: two give a line, more a least-squares
/// line), `<<ROI>>` and other blocks passed over, `<<DATA>>` with one count per line from channel
/// 0, then `<<END>>`; whatever follows (configuration and status blocks, in any encoding) is not
/// read.
MeasuredSpectrum parseMcaSpectrum(const std::string &name, std::string_view text,
                                  const SpectrumReadOptions &options = {});

/// ORTEC/Maestro and IAEA `.Spe`: `$SPEC_ID:` (the description), `$DATE_MEA:`, `$MEAS_TIM:`
/// (live and real time), `$DATA:` (first and last channel, then the counts, any number a line),
/// `$MCA_CAL:` (the number of coefficients, then c0 c1 ... and an optional unit: E = c0 + c1 ch +
/// c2 ch^2 ...) or else `$ENER_FIT:` (offset and gain); other blocks are passed over.
MeasuredSpectrum parseSpeSpectrum(const std::string &name, std::string_view text,
                                  const SpectrumReadOptions &options = {});

/// Text columns: energy and value per line, separated by commas, semicolons (then a decimal
/// comma is allowed), tabs or blanks; further columns are ignored. Lines starting with `#` or `!`
/// and blank lines are passed over; one header line may come first. The energies are the bins'
/// centres, rising; each bin reaches halfway to its neighbours. A header whose first name holds
/// "keV" or "eV" gives the unit (unless the options do); a value column whose name holds "/keV" or
/// "per_keV" holds counts per keV, else counts per bin. kestrane-calc's csv of photon fluence
/// reads back as a spectrum; its exposure and energy-fluence columns are refused. A single column
/// holds counts from channel 0 and needs a calibration in the options.
MeasuredSpectrum parseTextSpectrum(const std::string &name, std::string_view text,
                                   const SpectrumReadOptions &options = {});

/// A spectrum of bins centred on `energiesKeV` (strictly rising, at least two; each bin reaches
/// halfway to its neighbours, the outer ones as far out as in) holding `counts` (not negative,
/// finite, a positive total). Refused with `CalcError` (`SpectrumFormat`, naming `name`): fewer
/// than two energies, sizes that differ, energies not finite or not rising, a bad count.
MeasuredSpectrum spectrumFromCentres(const std::string &name, std::span<const double> energiesKeV,
                                     std::span<const double> counts);

} // namespace calc
