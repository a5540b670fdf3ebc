#include "measuredspectrum.h"

#include <cmath>

#include "calcerror.h"
#include "fieldreader.h"
#include "spectrumlines.h"

namespace calc {

using detail::ChannelCounts;
using detail::SpectrumLines;

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    // `substr` clamps to the text's length, so a line shorter than the prefix compares unequal
    // instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

/// The value of an MCA header line `KEY - value` when its key is `key`.
bool headerValue(std::string_view line, std::string_view key, std::string_view &value)
{
    // Accepts the key at the line start, optional blanks or tabs, a dash, then the value with its
    // leading blanks removed. For example, "LIVE_TIME - 300.5" gives "300.5", while "LIVE_TIMEX -
    // 1" is refused because 'X' is not the dash.
    if (!startsWith(line, key)) {
        return false;
    }
    std::string_view rest = line.substr(key.size());
    const auto dash = rest.find_first_not_of(" \t");
    if (dash == std::string_view::npos || rest[dash] != '-') {
        return false;
    }
    rest.remove_prefix(dash + 1);
    const auto start = rest.find_first_not_of(" \t");
    // A line ending just after the dash gives an empty value, which `seconds` treats as absent.
    value = start == std::string_view::npos ? std::string_view{} : rest.substr(start);
    return true;
}

/// A time in seconds from a header value; empty when the value is empty.
std::optional<double> seconds(const SpectrumLines &lines, std::string_view value, Field what)
{
    // An empty value means the time is not given; it is not taken as 0.
    if (value.empty()) {
        return std::nullopt;
    }
    const double s = detail::readNumber(lines, value, what);
    if (s < 0) {
        lines.fail(std::string(fieldText(what)) + " must not be negative",
                   detail::facts(Cause::Negative, what, s));
    }
    return s;
}

void addCount(const SpectrumLines &lines, ChannelCounts &channels, std::string_view field)
{
    // Checked before the push, so at most `kMaxChannels` counts are held and the next one is
    // refused.
    if (static_cast<long>(channels.counts.size()) >= detail::kMaxChannels) {
        ErrorFacts found = detail::facts(Cause::TooManyChannels);
        found.count = detail::kMaxChannels;
        lines.fail("more than " + std::to_string(detail::kMaxChannels) + " channels", found);
    }
    channels.counts.push_back(detail::readCount(lines, field));
}

} // namespace

MeasuredSpectrum parseMcaSpectrum(const std::string &name, std::string_view text,
                                  const SpectrumReadOptions &options)
{
    SpectrumLines lines(name, text);
    std::string_view line;
    bool more = lines.next(line);
    // Leading empty lines are skipped; the marker must then be the next line exactly.
    while (more && line.empty()) {
        more = lines.next(line);
    }
    if (!more || line != "<<PMCA SPECTRUM>>") {
        lines.fail("expected <<PMCA SPECTRUM>> first", Cause::NotMca);
    }
    MeasuredSpectrum info;
    ChannelCounts channels;
    enum class Block
    {
        Header,
        Calibration,
        Data,
        Other
    } block = Block::Header;
    // Reading stops at `<<END>>`, so anything after it is ignored.
    bool sawData = false, ended = false;
    while (!ended && lines.next(line)) {
        // Every line starting with "<<" switches the block. Unknown markers lead to `Other`, whose
        // lines are skipped. A second `<<DATA>>` appends its counts to those already read.
        if (startsWith(line, "<<")) {
            if (line == "<<END>>") {
                ended = true;
            } else if (line == "<<DATA>>") {
                block = Block::Data;
                sawData = true;
            } else if (line == "<<CALIBRATION>>") {
                block = Block::Calibration;
                channels.calibrationLine = lines.number();
            } else {
                block = Block::Other;
            }
            continue;
        }
        // Empty lines inside any block are skipped.
        if (line.empty()) {
            continue;
        }
        std::string_view value;
        switch (block) {
        case Block::Header:
            // Header keys other than these four are ignored, and a key given twice keeps its last
            // value.
            if (headerValue(line, "LIVE_TIME", value)) {
                info.liveTimeS = seconds(lines, value, Field::LiveTime);
            } else if (headerValue(line, "REAL_TIME", value)) {
                info.realTimeS = seconds(lines, value, Field::RealTime);
            } else if (headerValue(line, "START_TIME", value)) {
                info.startTime = value;
            } else if (headerValue(line, "DESCRIPTION", value)) {
                info.description = value;
            }
            break;
        case Block::Calibration: {
            if (headerValue(line, "LABEL", value)) {
                break; // the label's unit is not trusted
            }
            // A calibration line must be exactly two blank-separated numbers: channel, then
            // energy.
            const auto fields = detail::blankFields(line);
            if (fields.size() != 2) {
                lines.fail("expected a calibration point: channel and energy",
                           Cause::CalibrationPoint);
            }
            channels.points.emplace_back(
                detail::readNumber(lines, fields[0], Field::CalibrationChannel),
                detail::readNumber(lines, fields[1], Field::CalibrationEnergy));
            break;
        }
        case Block::Data:
            addCount(lines, channels, line);
            break;
        case Block::Other:
            break;
        }
    }
    // Checked before the end marker, so a file lacking both is reported for its missing data
    // block.
    if (!sawData) {
        ErrorFacts found = detail::facts(Cause::NoBlock);
        found.text = "<<DATA>>";
        throw CalcError(ErrorKind::SpectrumFormat, name, 0, "holds no <<DATA>> block", found);
    }
    if (!ended) {
        lines.failFile("ends before <<END>>", Cause::NoEnd);
    }
    // The header's times, start and description are set on the spectrum `channelSpectrum` builds,
    // after it returns.
    MeasuredSpectrum spectrum = detail::channelSpectrum(lines, channels, options);
    spectrum.liveTimeS = info.liveTimeS;
    spectrum.realTimeS = info.realTimeS;
    spectrum.startTime = std::move(info.startTime);
    spectrum.description = std::move(info.description);
    spectrum.format = "mca";
    return spectrum;
}

MeasuredSpectrum parseSpeSpectrum(const std::string &name, std::string_view text,
                                  const SpectrumReadOptions &options)
{
    SpectrumLines lines(name, text);
    MeasuredSpectrum info;
    ChannelCounts channels;
    std::vector<double> enerFit;
    int enerFitLine = 0;
    std::string block;
    int blockLine = 0; ///< lines read inside the current block
    // -1 until a `$DATA:` header is seen; 0 from then until its range line sets the channel count.
    long expected = -1;
    int dataLine = 0;
    std::string_view line;
    while (lines.next(line)) {
        // The block name is the text before the colon, or the whole line when there is none;
        // `blockLine` restarts so that each block's first content line is 1.
        if (startsWith(line, "$")) {
            const auto colon = line.find(':');
            block = std::string(line.substr(0, colon));
            blockLine = 0;
            if (block == "$DATA") {
                if (expected >= 0) {
                    lines.fail("a second $DATA: block", Cause::SecondDataBlock);
                }
                dataLine = lines.number();
                expected = 0;
            }
            continue;
        }
        ++blockLine;
        // Only the first content line of these header blocks is read. Later lines, and blocks not
        // named here, are ignored.
        if (block == "$SPEC_ID" && blockLine == 1) {
            info.description = line;
        } else if (block == "$DATE_MEA" && blockLine == 1) {
            info.startTime = line;
        } else if (block == "$MEAS_TIM" && blockLine == 1) {
            const auto fields = detail::blankFields(line);
            if (fields.size() != 2) {
                lines.fail("expected the live and the real time in seconds", Cause::TimesExpected);
            }
            info.liveTimeS = seconds(lines, fields[0], Field::LiveTime);
            info.realTimeS = seconds(lines, fields[1], Field::RealTime);
        } else if (block == "$DATA" && blockLine == 1) {
            const auto fields = detail::blankFields(line);
            if (fields.size() != 2) {
                lines.fail("expected the first and the last channel", Cause::ChannelsExpected);
            }
            const double first = detail::readNumber(lines, fields[0], Field::FirstChannel);
            const double last = detail::readNumber(lines, fields[1], Field::LastChannel);
            // Negated so that NaN fails too. For example, "0 1023" gives first channel 0 and 1024
            // expected counts; last - first below `kMaxChannels` keeps `expected` at most
            // `kMaxChannels`.
            if (!(first >= 0 && first == std::floor(first) && last == std::floor(last) &&
                  last >= first && last - first < static_cast<double>(detail::kMaxChannels))) {
                ErrorFacts found = detail::facts(Cause::ChannelRange);
                found.count = detail::kMaxChannels;
                lines.fail("the channels must be whole numbers from 0, the last not below the "
                           "first, at most " +
                               std::to_string(detail::kMaxChannels) + " of them",
                           found);
            }
            channels.firstChannel = static_cast<long>(first);
            expected = static_cast<long>(last - first) + 1;
        } else if (block == "$DATA") {
            for (std::string_view field : detail::blankFields(line)) {
                if (static_cast<long>(channels.counts.size()) >= expected) {
                    ErrorFacts found = detail::facts(Cause::TooManyCounts);
                    found.value = static_cast<double>(channels.firstChannel);
                    found.previous = static_cast<double>(channels.firstChannel + expected - 1);
                    lines.fail("more counts than the channels " +
                                   std::to_string(channels.firstChannel) + " to " +
                                   std::to_string(channels.firstChannel + expected - 1),
                               found);
                }
                channels.counts.push_back(detail::readCount(lines, field));
            }
        } else if (block == "$ENER_FIT" && blockLine == 1) {
            enerFitLine = lines.number();
            for (std::string_view field : detail::blankFields(line)) {
                enerFit.push_back(detail::readNumber(lines, field, Field::CalibrationCoefficient));
            }
            if (enerFit.size() < 2) {
                lines.fail("expected the offset and the gain of the calibration",
                           Cause::OffsetGain);
            }
            // Every field is read and must be a number, but only the first two (offset, gain) are
            // kept.
            enerFit.resize(2);
        } else if (block == "$MCA_CAL" && blockLine == 1) {
            const double count = detail::readNumber(lines, line, Field::CoefficientCount);
            if (!(count >= 1 && count <= 10 && count == std::floor(count))) {
                lines.fail("the number of coefficients must be a whole number from 1 to 10",
                           detail::facts(Cause::CoefficientRange, Field::CoefficientCount, count));
            }
            channels.polynomial.assign(static_cast<std::size_t>(count), 0.0);
        } else if (block == "$MCA_CAL" && blockLine == 2) {
            // The polynomial is sized only by the count line, which always gives at least one
            // coefficient, so empty means that line was not read.
            if (channels.polynomial.empty()) {
                lines.fail("the coefficients come before their number", Cause::CoefficientsFirst);
            }
            const auto fields = detail::blankFields(line);
            // Extra fields beyond the declared number are neither read nor checked.
            if (fields.size() < channels.polynomial.size()) {
                ErrorFacts found = detail::facts(Cause::TooFewCoefficients);
                found.count = static_cast<long>(channels.polynomial.size());
                lines.fail("expected " + std::to_string(channels.polynomial.size()) +
                               " calibration coefficients",
                           found);
            }
            for (std::size_t k = 0; k < channels.polynomial.size(); ++k) {
                channels.polynomial[k] =
                    detail::readNumber(lines, fields[k], Field::CalibrationCoefficient);
            }
            // Set only here, so a nonzero `calibrationLine` marks a `$MCA_CAL:` with its
            // coefficients read.
            channels.calibrationLine = lines.number();
        }
    }
    if (expected < 0) {
        ErrorFacts found = detail::facts(Cause::NoBlock);
        found.text = "$DATA:";
        throw CalcError(ErrorKind::SpectrumFormat, name, 0, "holds no $DATA: block", found);
    }
    // The counts must fill the declared range exactly; the error names the `$DATA:` header line.
    if (static_cast<long>(channels.counts.size()) != expected) {
        ErrorFacts found = detail::facts(Cause::CountMismatch);
        found.value = static_cast<double>(expected);
        found.previous = static_cast<double>(channels.counts.size());
        throw CalcError(ErrorKind::SpectrumFormat, name, dataLine,
                        "$DATA: names " + std::to_string(expected) + " channels but holds " +
                            std::to_string(channels.counts.size()) + " counts",
                        found);
    }
    // A complete `$MCA_CAL:` takes precedence; otherwise `$ENER_FIT:` supplies a two-coefficient
    // polynomial, offset then gain.
    if (channels.calibrationLine == 0) {
        // $MCA_CAL: without its coefficients line counts as absent.
        channels.polynomial.clear();
        if (!enerFit.empty()) {
            channels.polynomial = enerFit;
            channels.calibrationLine = enerFitLine;
        }
    }
    MeasuredSpectrum spectrum = detail::channelSpectrum(lines, channels, options);
    spectrum.liveTimeS = info.liveTimeS;
    spectrum.realTimeS = info.realTimeS;
    spectrum.startTime = std::move(info.startTime);
    spectrum.description = std::move(info.description);
    spectrum.format = "spe";
    return spectrum;
}

namespace {

/// The fields of a text line: split at semicolons (where a comma is a decimal comma), else at
/// commas, else at tabs and blanks.
std::vector<std::string> textFields(std::string_view line)
{
    std::vector<std::string> fields;
    // Empty fields are kept, so "1;;2" gives "1", "", "2", and each field is trimmed of blanks and
    // tabs. With decimal commas, "1,5; 20" gives "1.5" and "20".
    auto splitAt = [&](char separator, bool decimalComma) {
        std::size_t start = 0;
        while (true) {
            const auto end = line.find(separator, start);
            // A length of `npos` takes the rest of the line for the last field.
            std::string field(
                line.substr(start, end == std::string_view::npos ? end : end - start));
            if (decimalComma) {
                for (char &c : field) {
                    c = c == ',' ? '.' : c;
                }
            }
            const auto first = field.find_first_not_of(" \t");
            const auto last = field.find_last_not_of(" \t");
            fields.push_back(first == std::string::npos ? std::string()
                                                        : field.substr(first, last - first + 1));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    };
    // The choice is made for the whole line: a comma with no semicolon means comma separation, so
    // decimal commas are read only in semicolon-separated lines.
    if (line.find(';') != std::string_view::npos) {
        splitAt(';', true);
    } else if (line.find(',') != std::string_view::npos) {
        splitAt(',', false);
    } else {
        for (std::string_view f : detail::blankFields(line)) {
            fields.emplace_back(f);
        }
    }
    return fields;
}

bool contains(const std::string &text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// ASCII-only lowering, independent of the locale.
std::string lowerCase(std::string text)
{
    for (char &c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return text;
}

} // namespace

MeasuredSpectrum parseTextSpectrum(const std::string &name, std::string_view text,
                                   const SpectrumReadOptions &options)
{
    SpectrumLines lines(name, text);
    // A copy, because a header line may set the unit when the options leave it on `Auto`.
    SpectrumReadOptions read = options;
    bool perKeV = false, first = true;
    int columns = 0;
    std::vector<double> energies;
    ChannelCounts channels;
    std::string_view line;
    while (lines.next(line)) {
        // Lines starting with '#' or '!' are comments; they and empty lines are skipped
        // everywhere.
        if (line.empty() || line.front() == '#' || line.front() == '!') {
            continue;
        }
        const std::vector<std::string> fields = textFields(line);
        double probe = 0;
        // Only the first line that is not a comment can be a header. After a data line, a first
        // field that is not a number is read as data and refused there.
        if (first && !parseNumberField(fields.front(), probe)) {
            // The header line: the unit of the energies and what the values are.
            const std::string energyName = fields.front();
            // "keV" is tested before "eV" because "keV" also contains "eV".
            if (read.unit == EnergyUnit::Auto && contains(energyName, "keV")) {
                read.unit = EnergyUnit::KeV;
            } else if (read.unit == EnergyUnit::Auto && contains(energyName, "eV")) {
                read.unit = EnergyUnit::EV;
            }
            if (fields.size() >= 2) {
                const std::string valueName = lowerCase(fields[1]);
                // Compared after lowering, so "Exposure" is refused as well.
                if (valueName == "exposure" || valueName == "energy") {
                    ErrorFacts found = detail::facts(Cause::NotPhotons);
                    found.text = detail::shortText(valueName);
                    lines.fail("a spectrum of " + valueName +
                                   " is not a photon spectrum; write it as photon fluence",
                               found);
                }
                perKeV = contains(valueName, "/kev") || contains(valueName, "per_kev");
            }
            first = false;
            continue;
        }
        first = false;
        // More than two fields count as two columns; fields beyond the second are not read.
        const int count = fields.size() >= 2 ? 2 : 1;
        // The first data line fixes the column count, and the message names the form that line
        // set.
        if (columns != 0 && count != columns) {
            if (columns == 2) {
                lines.fail("expected an energy and a value", Cause::TwoColumns);
            }
            lines.fail("expected one count", Cause::OneColumn);
        }
        columns = count;
        if (static_cast<long>(channels.counts.size()) >= detail::kMaxChannels) {
            ErrorFacts found = detail::facts(Cause::TooManyLines);
            found.count = detail::kMaxChannels;
            lines.fail("more than " + std::to_string(detail::kMaxChannels) + " lines of values",
                       found);
        }
        // One column means counts per channel, left to `channelSpectrum` with the possibly updated
        // unit.
        if (columns == 1) {
            channels.counts.push_back(detail::readCount(lines, fields[0]));
            continue;
        }
        const double energy = detail::readNumber(lines, fields[0], Field::Energy);
        // Strictly rising; negated so that NaN is refused.
        if (!energies.empty() && !(energy > energies.back())) {
            ErrorFacts found = detail::facts(Cause::EnergiesNotRising, Field::Energy, energy);
            found.text = detail::shortText(fields[0]);
            lines.fail("the energies must rise (" + fields[0] + " after a higher or equal one)",
                       found);
        }
        energies.push_back(energy);
        channels.counts.push_back(detail::readCount(lines, fields[1]));
    }
    if (channels.counts.empty()) {
        lines.failFile("holds no values", Cause::NoValues);
    }
    if (columns == 1) {
        MeasuredSpectrum spectrum = detail::channelSpectrum(lines, channels, read);
        spectrum.format = "text";
        return spectrum;
    }
    if (energies.size() < 2) {
        lines.failFile("one energy gives no bin width: at least two lines of values are needed",
                       Cause::OneEnergy);
    }
    // All energies are scaled to keV by one factor chosen from the unit and the last, largest
    // energy.
    const double factor = detail::keVFactor(read.unit, energies.back());
    for (double &e : energies) {
        e *= factor;
    }
    // Values per keV become counts per bin by multiplying with each bin width; this first call is
    // made only for its edges. For example, centres 10, 20, 30 give edges 5, 15, 25, 35, so a
    // value of 2 per keV becomes 20 in each bin.
    if (perKeV) {
        const MeasuredSpectrum bins = spectrumFromCentres(name, energies, channels.counts);
        for (std::size_t k = 0; k < energies.size(); ++k) {
            channels.counts[k] *= bins.edgesKeV[k + 1] - bins.edgesKeV[k];
        }
    }
    // The final bins are built from the counts as they now stand, checked once more.
    MeasuredSpectrum spectrum = spectrumFromCentres(name, energies, channels.counts);
    spectrum.format = "text";
    return spectrum;
}

MeasuredSpectrum spectrumFromCentres(const std::string &name, std::span<const double> energiesKeV,
                                     std::span<const double> counts)
{
    const auto fail = [&](const std::string &detail, Cause cause) {
        throw CalcError(ErrorKind::SpectrumFormat, name, 0, detail, detail::facts(cause));
    };
    const auto n = energiesKeV.size();
    if (n < 2) {
        fail("one energy gives no bin width: at least two are needed", Cause::OneEnergy);
    }
    if (counts.size() != n) {
        fail("the energies and the counts differ in number", Cause::SizesDiffer);
    }
    MeasuredSpectrum spectrum;
    spectrum.edgesKeV.resize(n + 1);
    // Interior edges lie midway between neighbouring centres; the 0.5 a + 0.5 b form cannot
    // overflow where a + b could.
    for (std::size_t k = 1; k < n; ++k) {
        spectrum.edgesKeV[k] = 0.5 * energiesKeV[k - 1] + 0.5 * energiesKeV[k];
    }
    // The outer edges mirror the neighbouring half-width. For example, centres 10, 20, 40 give
    // edges 5, 15, 30, 50.
    spectrum.edgesKeV[0] = energiesKeV[0] - 0.5 * (energiesKeV[1] - energiesKeV[0]);
    spectrum.edgesKeV[n] = energiesKeV[n - 1] + 0.5 * (energiesKeV[n - 1] - energiesKeV[n - 2]);
    double total = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Besides finite rising centres, every bin must have positive width, which refuses centres
        // so close that their midpoint rounds onto one of them.
        if (!std::isfinite(energiesKeV[k]) || !std::isfinite(spectrum.edgesKeV[k + 1]) ||
            !std::isfinite(spectrum.edgesKeV[k]) ||
            !(spectrum.edgesKeV[k + 1] > spectrum.edgesKeV[k]) ||
            (k > 0 && !(energiesKeV[k] > energiesKeV[k - 1]))) {
            fail("the energies must be finite and rise, with room for a bin between neighbours",
                 Cause::BinsNotRising);
        }
        if (!std::isfinite(counts[k]) || counts[k] < 0) {
            fail("a count must be a finite number, not negative", Cause::BadCount);
        }
        total += counts[k];
    }
    // An infinite total means the finite counts overflowed when added.
    if (!std::isfinite(total)) {
        fail("the counts add up to more than can be held", Cause::TotalTooLarge);
    }
    // Negative counts were already refused, so this catches only an all-zero spectrum.
    if (!(total > 0)) {
        fail("is an empty spectrum: every count is 0", Cause::EmptySpectrum);
    }
    spectrum.counts.assign(counts.begin(), counts.end());
    return spectrum;
}

MeasuredSpectrum parseMeasuredSpectrum(const std::string &name, std::string_view text,
                                       const SpectrumReadOptions &options)
{
    // The first non-empty line decides: the exact MCA marker, a leading '$' for SPE, anything else
    // (or no such line) for plain text. The chosen parser rereads the text from the start.
    SpectrumLines lines(name, text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.empty()) {
            continue;
        }
        if (line == "<<PMCA SPECTRUM>>") {
            return parseMcaSpectrum(name, text, options);
        }
        if (line.front() == '$') {
            return parseSpeSpectrum(name, text, options);
        }
        break;
    }
    return parseTextSpectrum(name, text, options);
}

MeasuredSpectrum readMeasuredSpectrum(const std::filesystem::path &path,
                                      const SpectrumReadOptions &options)
{
    // The path's string form is the name used in every message.
    const std::string text =
        readWholeFile(path, ErrorKind::SpectrumMissing, ErrorKind::SpectrumFormat);
    return parseMeasuredSpectrum(path.string(), text, options);
}

} // namespace calc
