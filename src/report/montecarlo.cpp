#include "montecarlo.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "kestraneversion.h"
#include "numbertext.h"

namespace report {

namespace {

/// The columns every line of a source file keeps within: MCNP reads no further, and the other
/// codes' files are read by people in the same editors.
constexpr std::size_t kColumns = 80;

/// `text` in printable ASCII: a blank for a tab, a backslash doubled, a character outside ASCII
/// as \uXXXX (\UXXXXXXXX beyond the basic plane) and any other byte that is not printable
/// (a control character, a byte that starts no UTF-8 character) as \xNN. The codes read their
/// comments as bytes of one column each, and a line break in a file name would end the comment.
std::string asciiText(const std::string &text)
{
    std::string out;
    char buffer[16];
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (byte == '\t') {
            out += ' ';
            ++i;
            continue;
        }
        if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A UTF-8 sequence: its length from the lead byte, each further byte 10xxxxxx, and no
        // overlong form or surrogate; anything else is escaped byte by byte.
        const int length = byte >= 0xc2 && byte < 0xe0   ? 2
                           : byte >= 0xe0 && byte < 0xf0 ? 3
                           : byte >= 0xf0 && byte < 0xf5 ? 4
                                                         : 0;
        char32_t code = length == 2 ? byte & 0x1fu : length == 3 ? byte & 0x0fu : byte & 0x07u;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xc0u) == 0x80u;
            code = (code << 6) | (next & 0x3fu);
        }
        valid = valid && !(length == 3 && (code < 0x800 || (code >= 0xd800 && code < 0xe000))) &&
                !(length == 4 && (code < 0x10000 || code > 0x10ffff));
        if (!valid) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(byte));
            out += buffer;
            ++i;
            continue;
        }
        std::snprintf(buffer, sizeof buffer, code > 0xffff ? "\\U%08X" : "\\u%04X",
                      static_cast<unsigned>(code));
        out += buffer;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

/// The description as comment lines of `prefix` ("c ", "# ", "$ "): each line in ASCII
/// (asciiText) and wrapped at blanks, continued on further lines indented by two blanks, so
/// that no line passes kColumns; a word longer than a line is broken where the line ends.
std::string commentLines(const std::string &prefix, const std::vector<std::string> &description)
{
    std::string text;
    for (const std::string &line : description) {
        std::string rest = asciiText(line);
        std::string lead = prefix;
        while (lead.size() + rest.size() > kColumns) {
            const std::size_t room = kColumns - lead.size();
            std::size_t cut = rest.rfind(' ', room);
            const bool atBlank = cut != std::string::npos && cut > 0;
            cut = atBlank ? cut : room;
            text += lead + rest.substr(0, cut) + "\n";
            rest.erase(0, atBlank ? cut + 1 : cut);
            lead = prefix + "  ";
        }
        text += lead + rest + "\n";
    }
    return text;
}

/// The EGSnrc title, the file's only free text (egs++ reads one line): the program's name and
/// version and the condition's items (the description after its first line, separated by ", "
/// or by lines) in ASCII as long as they fit in kColumns, ", ..." in place of those that do not.
std::string egsnrcTitle(const std::vector<std::string> &description)
{
    constexpr std::string_view kMore = ", ...";
    std::string title = std::string("Kestrane ") + KESTRANE_VERSION + ":";
    std::vector<std::string> items;
    for (std::size_t k = 1; k < description.size(); ++k) {
        const std::string line = asciiText(description[k]);
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t end = std::min(line.find(", ", at), line.size());
            items.push_back(line.substr(at, end - at));
            at = end + 2;
        }
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::string next = (k == 0 ? " " : ", ") + items[k];
        const bool last = k + 1 == items.size();
        if (title.size() + next.size() + (last ? 0 : kMore.size()) > kColumns) {
            return title + std::string(kMore);
        }
        title += next;
    }
    return title;
}

/// Probabilities with 17 significant digits: they read back as the very doubles.
std::string probabilityText(double p)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.16e", p);
    return buffer;
}

/// An MCNP card: `head` and `items` separated by blanks, continued on lines that start with five
/// blanks, none longer than 80 columns.
void appendCard(std::string &text, const std::string &head, const std::vector<std::string> &items)
{
    std::string line = head;
    for (const std::string &item : items) {
        if (line.size() + 1 + item.size() > kColumns) {
            text += line + "\n";
            line = "    ";
        }
        line += " " + item;
    }
    text += line + "\n";
}

std::string mcnp(const SourceHistogram &h, const std::vector<std::string> &description)
{
    std::string text = commentLines("c ", description);
    text += "c Position and direction are for the user to set.\n";
    text += "SDEF PAR=2 POS=0 0 0 ERG=D1\n";
    std::vector<std::string> edges, probabilities{"0"};
    for (int k = h.firstChannel; k <= h.lastChannel + 1; ++k) {
        edges.push_back(edgeMeV(k, h.width));
    }
    for (double p : h.probabilities) {
        probabilities.push_back(probabilityText(p));
    }
    appendCard(text, "SI1 H", edges);
    appendCard(text, "SP1 D", probabilities);
    return text;
}

std::string egsnrc(const SourceHistogram &h, const std::vector<std::string> &description)
{
    std::string text = egsnrcTitle(description) + "\n";
    text +=
        std::to_string(h.probabilities.size()) + ", " + edgeMeV(h.firstChannel, h.width) + ", 0\n";
    for (std::size_t b = 0; b < h.probabilities.size(); ++b) {
        text += edgeMeV(h.firstChannel + static_cast<int>(b) + 1, h.width) + ", " +
                probabilityText(h.probabilities[b]) + "\n";
    }
    return text;
}

std::string geant4(const SourceHistogram &h, const std::vector<std::string> &description)
{
    std::string text = commentLines("# ", description);
    text += "/gps/particle gamma\n/gps/ene/type User\n/gps/hist/type energy\n";
    text += "/gps/hist/point " + edgeMeV(h.firstChannel, h.width) + " 0\n";
    for (std::size_t b = 0; b < h.probabilities.size(); ++b) {
        text += "/gps/hist/point " + edgeMeV(h.firstChannel + static_cast<int>(b) + 1, h.width) +
                " " + probabilityText(h.probabilities[b]) + "\n";
    }
    return text;
}

std::string phits(const SourceHistogram &h, const std::vector<std::string> &description)
{
    std::string text = commentLines("$ ", description);
    text += "[ Source ]\n"
            "  s-type = 1    $ pencil beam along z: position and direction are for the user\n"
            "    proj = photon\n"
            "      r0 = 0.0\n"
            "      z0 = 0.0\n"
            "      z1 = 0.0\n"
            "     dir = 1.0\n"
            "  e-type = 1\n";
    text += "      ne = " + std::to_string(h.probabilities.size()) + "\n";
    for (std::size_t b = 0; b < h.probabilities.size(); ++b) {
        text += "  " + edgeMeV(h.firstChannel + static_cast<int>(b), h.width) + "  " +
                probabilityText(h.probabilities[b]) + "\n";
    }
    text += "  " + edgeMeV(h.lastChannel + 1, h.width) + "\n";
    return text;
}

} // namespace

SourceHistogram sourceHistogram(const calc::QuantityValues &fluence, calc::ChannelWidth width)
{
    SourceHistogram h;
    h.width = width;
    const int count = calc::channelCount(width);
    std::vector<double> values(static_cast<std::size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) {
        const double v = fluence.values[static_cast<std::size_t>(i)] / fluence.maximum;
        values[static_cast<std::size_t>(i)] = v;
        if (v != 0) {
            h.firstChannel = h.firstChannel == 0 ? i : h.firstChannel;
            h.lastChannel = i;
        }
    }
    double sum = 0;
    for (int i = h.firstChannel; i <= h.lastChannel; ++i) {
        sum += values[static_cast<std::size_t>(i)];
    }
    for (int i = h.firstChannel; i <= h.lastChannel; ++i) {
        h.probabilities.push_back(values[static_cast<std::size_t>(i)] / sum);
    }
    return h;
}

std::string edgeMeV(int k, calc::ChannelWidth width)
{
    // (k - 1/2) w counted in units of 10 eV (1e-5 MeV): half a channel, 1 / (2 n) keV for n
    // channels per keV, is 50 / n units, exactly 10, 25 or 50.
    const int half = 50 / calc::widthFacts(width).channelsPerKeV;
    const int units = (2 * k - 1) * half; // 1e-5 MeV each
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%d.%05d", units / 100000, units % 100000);
    return buffer;
}

std::string formatSource(OutputFormat format, const SourceHistogram &histogram,
                         const std::vector<std::string> &description)
{
    switch (format) {
    case OutputFormat::Egsnrc:
        return egsnrc(histogram, description);
    case OutputFormat::Geant4:
        return geant4(histogram, description);
    case OutputFormat::Phits:
        return phits(histogram, description);
    default:
        return mcnp(histogram, description);
    }
}

std::vector<std::string> sourceDescription(const Condition &o, const SourceHistogram &histogram)
{
    std::vector<std::string> lines;
    lines.push_back(std::string("Kestrane ") + KESTRANE_VERSION +
                    " (kestrane-calc): X-ray tube photon fluence, tungsten target");
    lines.push_back(shortestNumber(o.kv) + " kV, target " + shortestNumber(o.angle) + " deg, " +
                    std::string(calc::waveformName(o.waveform)) + ", inherent " +
                    shortestNumber(o.inherentMm) + " mm Al, added " + shortestNumber(o.alMm) +
                    " mm Al, " + shortestNumber(o.cuMm) + " mm Cu");
    if (o.targetHvl1Mm) {
        char line[120];
        std::snprintf(line, sizeof line, "target HVL1 %s mm Al: %.6f mm Al added on top",
                      shortestNumber(*o.targetHvl1Mm).c_str(), o.targetAlMm);
        lines.push_back(line);
    }
    for (std::size_t k = 0; k < o.filters.size(); ++k) {
        lines.push_back("material filter " + o.filters[k].file.filename().string() + " " +
                        shortestNumber(o.filters[k].thicknessMm) + " mm");
    }
    lines.push_back(std::to_string(histogram.probabilities.size()) + " bins of " +
                    std::string(calc::widthName(o.width)) + " keV from " +
                    edgeMeV(histogram.firstChannel, o.width) + " to " +
                    edgeMeV(histogram.lastChannel + 1, o.width) +
                    " MeV, probability per bin (sum 1)");
    return lines;
}

} // namespace report
