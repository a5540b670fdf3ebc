/*
 * Writes a spectrum result as text lines of channel energy and scaled value ending with a scale
 * line, and reads the values of such text back. Writing goes to a temporary file beside the
 * target, which is then renamed over it, so the target is never left half written by this code.
 * Both readers share readValues and differ only in whether the text comes from a file or from
 * memory.
 */
#include "resultfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "fieldreader.h"
#include "numberformat.h"

namespace calc {

std::string resultFileText(std::span<const double> values, double maximum, ChannelWidth width)
{
    // The loop reads values[1] to values[count], so values needs count + 1 entries; entry 0 is
    // never written. Each value is divided by maximum, and with w = 0.5 channel 3 reads "0001.5".
    const int count = channelCount(width);
    const double w = channelWidth(width);
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 17 + 32);
    for (int i = 1; i <= count; ++i) {
        text += formatPattern(i * w, "0000.0");
        text += ", ";
        text += formatPattern(values[static_cast<std::size_t>(i)] / maximum, "0.00000");
        text += "\r\n";
    }
    // The scale line: a blank in the sign position of a positive number.
    const double scale = 1000 * maximum;
    text += (scale < 0 ? "" : " ") + plainNumber(scale) + "\r\n";
    return text;
}

void writeFileAtomically(const std::filesystem::path &path, const std::string &text, ErrorKind kind)
{
    // The process id and this shared counter make each temporary name distinct, both between
    // processes and between calls in one process.
    static std::atomic<unsigned> counter{0};
    const std::string shown = path.string();
    if (path.filename().empty()) {
        ErrorFacts facts;
        facts.cause = Cause::NotAFileName;
        throw CalcError(kind, shown, 0, "is not a file name", facts);
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // The system's reason goes with its number, which a window words in its own language.
    const auto cannotWrite = [&](int code, const std::string &reason) {
        ErrorFacts facts;
        facts.cause = Cause::CannotWrite;
        facts.text = reason;
        facts.count = code;
        return CalcError(kind, shown, 0, "cannot be written: " + reason, facts);
    };
    std::error_code ec;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            // errno is taken at once, before any later call can change it.
            const int code = errno;
            throw cannotWrite(code, std::strerror(code));
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            const int code = errno;
            out.close();
            std::filesystem::remove(temporary, ec);
            throw cannotWrite(code, std::strerror(code));
        }
    }
    // The rename replaces an existing file at path. If it fails, the temporary is removed and the
    // removal's own error is ignored.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        // A window can only word a system error number, so any other category passes 0.
        throw cannotWrite(ec.category() == std::generic_category() ||
                                  ec.category() == std::system_category()
                              ? ec.value()
                              : 0,
                          ec.message());
    }
}

namespace {

std::vector<double> readValues(FieldReader &reader, int count)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Each line's energy is read and dropped. A count of zero or less reads nothing and returns an
    // empty vector.
    for (int i = 1; i <= count; ++i) {
        reader.readNumber(Field::SpectrumLineEnergy);
        values.push_back(reader.readNumber(Field::SpectrumLineValue));
    }
    return values;
}

} // namespace

std::vector<double> readResultValues(const std::filesystem::path &path, int count)
{
    FieldReader reader(path, ErrorKind::ResultMissing, ErrorKind::ResultFormat);
    return readValues(reader, count);
}

std::string readResultText(const std::filesystem::path &path)
{
    return readWholeFile(path, ErrorKind::ResultMissing, ErrorKind::ResultFormat);
}

std::vector<double> parseResultValues(std::string name, std::string_view text, int count)
{
    FieldReader reader(std::move(name), text, ErrorKind::ResultFormat);
    return readValues(reader, count);
}

} // namespace calc
