#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calcerror.h"
#include "measuredspectrum.h"

namespace calc::detail {

/// The lines of a spectrum file's text (LF, CR LF or CR ends; a UTF-8 byte-order mark dropped),
/// read one after another with their numbers, for the readers' messages.
class SpectrumLines final
{
public:
    SpectrumLines(std::string name, std::string_view text);

    /// Moves to the next line and gives it trimmed of blanks and tabs; false past the last line.
    bool next(std::string_view &line);

    /// Number (from 1) of the last line `next` gave.
    int number() const { return m_number; }

    const std::string &name() const { return m_name; }

    /// Throws `CalcError` (`SpectrumFormat`) naming the file and the last line read, with what
    /// went wrong as data in `facts`.
    [[noreturn]] void fail(const std::string &detail, ErrorFacts found) const;
    [[noreturn]] void fail(const std::string &detail, Cause cause) const;
    /// The same about the file as a whole (no line).
    [[noreturn]] void failFile(const std::string &detail, Cause cause) const;

private:
    std::string m_name;
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_number = 0;
};

/// Blanks and tabs split `line` into its fields.
std::vector<std::string_view> blankFields(std::string_view line);

/// `field` read as a count: a finite number, not negative. Refused through `lines`.
double readCount(const SpectrumLines &lines, std::string_view field);

/// `field` read as a finite number; `what` names it in the refusal.
double readNumber(const SpectrumLines &lines, std::string_view field, Field what);

/// The facts of a refusal: `cause` about `field`, with the number `value`.
ErrorFacts facts(Cause cause, Field field = Field::None, double value = 0);

/// `text` shortened as the refusals show a file's text.
std::string shortText(std::string_view text);

/// The counts of channels `firstChannel` ... of a file, and what the file says about their energy.
struct ChannelCounts
{
    std::vector<double> counts;
    long firstChannel = 0;
    std::vector<std::pair<double, double>> points; ///< (channel, energy) calibration points
    std::vector<double> polynomial;                ///< energy = sum c_k ch^k
    int calibrationLine = 0;                       ///< where the file's calibration is
};

/// The largest number of channels a file may hold.
inline constexpr long kMaxChannels = 1L << 20;

/// Makes the spectrum of `channels`: the calibration of the options, else the file's polynomial,
/// else its points (two: a line through them; more: the least-squares line); the unit from the
/// options or decided from the energies. Refused through `lines`: no calibration, points that do
/// not fix a line, energies that do not rise with the channel or are not finite, no counts.
MeasuredSpectrum channelSpectrum(const SpectrumLines &lines, const ChannelCounts &channels,
                                 const SpectrumReadOptions &options);

/// Checks the invariants of a finished spectrum (a positive finite total).
void checkTotal(const SpectrumLines &lines, const MeasuredSpectrum &spectrum);

/// The factor to keV of energies whose highest value is `highest`, in `unit`.
double keVFactor(EnergyUnit unit, double highest);

} // namespace calc::detail
