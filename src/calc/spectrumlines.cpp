/*
 * Splits a spectrum file's text into numbered lines and blank-separated fields, and reads numbers
 * and counts from the fields. It then builds a `MeasuredSpectrum` from channel counts and an
 * energy calibration. `SpectrumLines` keeps a read position and the number of the last line it
 * gave, so `fail` names the line most recently returned by `next`. `failFile` names no line, and
 * calibration refusals name the calibration's line. `channelSpectrum` picks a calibration
 * polynomial, evaluates it at the channel boundaries, scales the result to keV and finishes with
 * `checkTotal`. Every refusal here is a `CalcError` of kind `SpectrumFormat`.
 */
#include "spectrumlines.h"

#include <cmath>

#include "calcerror.h"
#include "fieldreader.h"
#include "numberformat.h"

namespace calc::detail {

namespace {

// Strips only blanks and tabs; an empty or all-blank view becomes empty. The result views the same
// characters as the input.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Signs anywhere are dropped and ASCII letters lower-cased, so "-Inf", "+NaN" and "INFINITY" all
// match. This only picks the wording of a refusal for a field that already failed to parse.
bool isNonFiniteWord(std::string_view field)
{
    std::string lower;
    for (char c : field) {
        if (c != '+' && c != '-') {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

} // namespace

std::string shortText(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    // A text of up to 40 characters is shown whole; a longer one shows its first 40 characters
    // followed by "...".
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) {
        shown += "...";
    }
    return shown;
}

ErrorFacts facts(Cause cause, Field field, double value)
{
    ErrorFacts f;
    f.cause = cause;
    f.field = field;
    f.value = value;
    return f;
}

SpectrumLines::SpectrumLines(std::string name, std::string_view text)
    : m_name(std::move(name))
    , m_text(text)
{
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
        m_pos = 3;
    }
}

bool SpectrumLines::next(std::string_view &line)
{
    // Because of this test, a text ending in a line break yields no empty last line, and an empty
    // text yields no lines.
    if (m_pos >= m_text.size()) {
        return false;
    }
    const auto end = m_text.find_first_of("\r\n", m_pos);
    const auto stop = end == std::string_view::npos ? m_text.size() : end;
    line = trimmed(m_text.substr(m_pos, stop - m_pos));
    m_pos = stop;
    if (m_pos < m_text.size()) {
        // CR LF is taken as one ending and a lone CR or LF as one, so "a\r\nb" gives two lines.
        m_pos += (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
                     ? 2
                     : 1;
    }
    // The count rises only when a line is given, so `number()` and `fail` refer to the line just
    // returned.
    ++m_number;
    return true;
}

void SpectrumLines::fail(const std::string &detail, ErrorFacts found) const
{
    throw CalcError(ErrorKind::SpectrumFormat, m_name, m_number, detail, std::move(found));
}

void SpectrumLines::fail(const std::string &detail, Cause cause) const
{
    fail(detail, facts(cause));
}

void SpectrumLines::failFile(const std::string &detail, Cause cause) const
{
    throw CalcError(ErrorKind::SpectrumFormat, m_name, 0, detail, facts(cause));
}

std::vector<std::string_view> blankFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    // Fields are maximal runs without blanks or tabs: " 1\t 2 " gives "1" and "2", and an
    // all-blank line gives none.
    while (pos < line.size()) {
        const auto start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) {
            break;
        }
        auto end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    return fields;
}

double readNumber(const SpectrumLines &lines, std::string_view field, Field what)
{
    double value = 0;
    // The cause is worked out only after the parse has failed.
    if (parseNumberField(field, value)) {
        return value;
    }
    ErrorFacts refused = facts(Cause::NotANumber, what);
    refused.text = shortText(field);
    // A word for not-a-number or infinity is refused as `NotFinite`. `fail` never returns, so the
    // general refusal below is reached only for other text.
    if (isNonFiniteWord(trimmed(field))) {
        refused.cause = Cause::NotFinite;
        lines.fail(std::string(fieldText(what)) + " must be a finite number, not \"" +
                       refused.text + "\"",
                   refused);
    }
    lines.fail(std::string("expected ") + fieldText(what) + ", not \"" + refused.text + "\"",
               refused);
}

double readCount(const SpectrumLines &lines, std::string_view field)
{
    const double count = readNumber(lines, field, Field::Count);
    // Zero is accepted; only a value below zero is refused, and that value is carried in the
    // facts.
    if (count < 0) {
        lines.fail("a count must not be negative, not " + plainNumber(count),
                   facts(Cause::Negative, Field::Count, count));
    }
    return count;
}

double keVFactor(EnergyUnit unit, double highest)
{
    // An explicit unit decides the factor. `Auto` falls through to the guess below: a highest
    // energy of 120000 gives 1e-3 (that is, 120 keV), and 150 gives 1.
    switch (unit) {
    case EnergyUnit::KeV:
        return 1;
    case EnergyUnit::EV:
        return 1e-3;
    case EnergyUnit::Auto:
        break;
    }
    // A diagnostic spectrum ends below 1000 keV; written in eV its top lies far above 1000.
    return highest > 1000 ? 1e-3 : 1;
}

namespace {

/// The least-squares line through `points` (two points: the line through them). False when the
/// channels do not fix a line.
bool fitLine(const std::vector<std::pair<double, double>> &points, LinearCalibration &line)
{
    // The caller passes at least two points, so n is never 0.
    const double n = static_cast<double>(points.size());
    double sx = 0, sy = 0;
    for (const auto &[x, y] : points) {
        sx += x;
        sy += y;
    }
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0;
    for (const auto &[x, y] : points) {
        sxx += (x - mx) * (x - mx);
        sxy += (x - mx) * (y - my);
    }
    // sxx is 0 when every point sits at one channel, so no line exists; NaN also fails !(sxx > 0).
    // Example: (10, 5) and (20, 15) give sxx = sxy = 50, so gain is 1 and offset is 10 - 15 = -5.
    if (!(sxx > 0) || !std::isfinite(sxx) || !std::isfinite(sxy)) {
        return false;
    }
    line.gain = sxy / sxx;
    line.offset = my - line.gain * mx;
    return std::isfinite(line.gain) && std::isfinite(line.offset);
}

double polynomialAt(const std::vector<double> &c, double channel)
{
    double value = 0;
    // Horner's rule from the highest coefficient: {1, 2, 3} at channel 2 gives ((3) * 2 + 2) * 2 +
    // 1 = 17. Empty coefficients give 0.
    for (auto k = c.size(); k-- > 0;) {
        value = value * channel + c[k];
    }
    return value;
}

} // namespace

MeasuredSpectrum channelSpectrum(const SpectrumLines &lines, const ChannelCounts &channels,
                                 const SpectrumReadOptions &options)
{
    if (channels.counts.empty()) {
        // Refusing here lets everything below rely on at least one channel.
        lines.failFile("holds no channels", Cause::NoChannels);
    }
    std::vector<double> polynomial;
    if (options.calibration) {
        // The options' calibration overrides the file's polynomial, which in turn overrides its
        // points.
        polynomial = {options.calibration->offset, options.calibration->gain};
    } else if (!channels.polynomial.empty()) {
        polynomial = channels.polynomial;
    } else if (!channels.points.empty()) {
        LinearCalibration line;
        // A single point, or points that all share one channel, cannot fix a line and are refused
        // at the file's calibration line.
        if (channels.points.size() < 2 || !fitLine(channels.points, line)) {
            throw CalcError(ErrorKind::SpectrumFormat, lines.name(), channels.calibrationLine,
                            "the calibration needs points at two channels at least",
                            facts(Cause::CalibrationPoints));
        }
        polynomial = {line.offset, line.gain};
    } else {
        lines.failFile("holds no energy calibration and no energy column: give a calibration "
                       "(offset and gain per channel)",
                       Cause::NoCalibration);
    }

    const auto n = channels.counts.size();
    std::vector<double> edges(n + 1);
    for (std::size_t k = 0; k <= n; ++k) {
        const double channel =
            static_cast<double>(channels.firstChannel) + static_cast<double>(k) - 0.5;
        edges[k] = polynomialAt(polynomial, channel);
        if (!std::isfinite(edges[k])) {
            throw CalcError(ErrorKind::SpectrumFormat, lines.name(), channels.calibrationLine,
                            "the calibration gives an energy that is not finite",
                            facts(Cause::CalibrationNotFinite));
        }
        // Energies must rise strictly: a negative gain, or a polynomial that turns over inside the
        // channel range, is refused.
        if (k > 0 && !(edges[k] > edges[k - 1])) {
            throw CalcError(ErrorKind::SpectrumFormat, lines.name(), channels.calibrationLine,
                            "the calibration gives energies that do not rise with the channel",
                            facts(Cause::CalibrationNotRising));
        }
    }
    // The unit is judged from the top edge in the file's own units, before any scaling.
    const double factor = keVFactor(options.unit, edges.back());
    MeasuredSpectrum spectrum;
    for (double &e : edges) {
        e *= factor;
    }
    spectrum.edgesKeV = std::move(edges);
    spectrum.counts = channels.counts;
    // The total is checked last, so a spectrum that is all zeros or that overflows is refused only
    // after it has been built.
    checkTotal(lines, spectrum);
    return spectrum;
}

void checkTotal(const SpectrumLines &lines, const MeasuredSpectrum &spectrum)
{
    double total = 0;
    for (double c : spectrum.counts) {
        total += c;
    }
    if (!std::isfinite(total)) {
        lines.failFile("the counts add up to more than can be held", Cause::TotalTooLarge);
    }
    // A total of zero fails here; a NaN total has already been refused by the test above.
    if (!(total > 0)) {
        lines.failFile("is an empty spectrum: every count is 0", Cause::EmptySpectrum);
    }
}

} // namespace calc::detail
