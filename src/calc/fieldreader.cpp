/*
 * Reads comma-separated numbers and whole lines from a text held in memory, either loaded once by
 * readWholeFile or passed in. nextLine walks the text by offsets without copying lines.
 * readNumberAs and readLineAs share m_column and m_started to track how much of the current line
 * is used, so number reads and line reads can be mixed in any order. Every refusal goes through
 * fail, which throws CalcError with the reader's name, the line from 1 and the ErrorFacts built by
 * factsOf.
 */
#include "fieldreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "doubletext.h"

namespace calc {

namespace {

bool isBlank(char c)
{
    // Only space and tab count as blanks, so any other whitespace stays in a field and makes it
    // fail to parse.
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string shortened(std::string_view text)
{
    // A 50-character field is quoted as its first 40 characters followed by "...".
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) {
        shown += "...";
    }
    return shown;
}

ErrorFacts factsOf(Cause cause, Field field = Field::None)
{
    ErrorFacts facts;
    facts.cause = cause;
    facts.field = field;
    return facts;
}

} // namespace

bool parseNumberField(std::string_view field, double &value)
{
    field = trim(field);
    bool negative = false;
    // At most one sign is taken off, and it is applied after parsing: "-0" gives negative zero,
    // and "--1" fails the next check.
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    // Requiring a digit or a point first keeps out "inf" and "nan", which std::from_chars would
    // otherwise accept.
    if (field.empty() ||
        !(field.front() == '.' || (field.front() >= '0' && field.front() <= '9'))) {
        return false;
    }
    double parsed = 0;
    const auto result = readDouble(field.data(), field.data() + field.size(), parsed);
    // The whole field must be consumed, so "1e" (read only as "1") and "1 2" are both refused.
    if (result.ec != std::errc{} || result.ptr != field.data() + field.size() ||
        !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

std::string readWholeFile(const std::filesystem::path &path, ErrorKind missingKind,
                          ErrorKind formatKind)
{
    const std::string name = path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw CalcError(missingKind, name, 0, "is a folder, not a file", factsOf(Cause::IsFolder));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CalcError(missingKind, name, 0, "cannot be opened", factsOf(Cause::CannotOpen));
    }
    std::string text;
    char buffer[65536];
    // A short last read sets failbit but still leaves bytes in gcount, and the loop appends them
    // before it stops.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The check follows each 64 KiB chunk, so a file of exactly kMaxFileBytes is accepted and
        // a larger one is refused within one chunk past the limit.
        if (text.size() > FieldReader::kMaxFileBytes) {
            ErrorFacts facts = factsOf(Cause::TooLarge);
            facts.count = static_cast<long>(FieldReader::kMaxFileBytes / (1024u * 1024u));
            throw CalcError(formatKind, name, 0, "is too large (more than 64 MiB)", facts);
        }
    }
    if (in.bad()) {
        throw CalcError(missingKind, name, 0, "cannot be read", factsOf(Cause::CannotRead));
    }
    return text;
}

FieldReader::FieldReader(const std::filesystem::path &path, ErrorKind missingKind,
                         ErrorKind formatKind)
    : m_name(path.string())
    , m_formatKind(formatKind)
    , m_text(readWholeFile(path, missingKind, formatKind))
{
    skipByteOrderMark();
}

FieldReader::FieldReader(std::string name, std::string_view text, ErrorKind formatKind)
    : m_name(std::move(name))
    , m_formatKind(formatKind)
    , m_text(text)
{
    skipByteOrderMark();
}

void FieldReader::skipByteOrderMark()
{
    // The mark is skipped only by moving where the first line starts; m_text keeps the three
    // bytes.
    if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_nextStart = 3;
    }
}

bool FieldReader::nextLine()
{
    // A line ends at LF, CR LF or CR; a last line without a line end counts when it is not empty.
    if (m_pastEnd || m_nextStart >= m_text.size()) {
        if (!m_pastEnd) {
            ++m_line;
            m_pastEnd = true;
        }
        return false;
    }
    m_lineStart = m_nextStart;
    // A plain scan: find_first_of searches the set of line-end characters once per character.
    m_lineEnd = m_lineStart;
    while (m_lineEnd < m_text.size() && m_text[m_lineEnd] != '\n' && m_text[m_lineEnd] != '\r') {
        ++m_lineEnd;
    }
    m_nextStart = m_lineEnd;
    // CR LF is skipped as one line end, so "a\r\nb" gives the lines "a" and "b", and a final line
    // end adds no empty line.
    if (m_nextStart < m_text.size()) {
        const bool crLf = m_text[m_nextStart] == '\r' && m_nextStart + 1 < m_text.size() &&
                          m_text[m_nextStart + 1] == '\n';
        m_nextStart += crLf ? 2 : 1;
    }
    ++m_line;
    return true;
}

std::string_view FieldReader::line() const
{
    return std::string_view(m_text).substr(m_lineStart, m_lineEnd - m_lineStart);
}

void FieldReader::fail(const std::string &detail, ErrorFacts facts) const
{
    throw CalcError(m_formatKind, m_name, m_line < 0 ? 0 : m_line + 1, detail, std::move(facts));
}

std::string FieldReader::readLine(const char *what)
{
    return readLineAs(what, Field::None);
}

std::string FieldReader::readLine(Field field)
{
    return readLineAs(fieldText(field), field);
}

double FieldReader::readNumber(const char *what)
{
    return readNumberAs(what, Field::None);
}

double FieldReader::readNumber(Field field)
{
    return readNumberAs(fieldText(field), field);
}

std::string FieldReader::readLineAs(const char *what, Field field)
{
    // The rest may be empty: after the field "1" of "1," the column equals the line's size.
    if (m_started && !m_pastEnd && m_column <= line().size()) {
        // The rest of a line of which some fields have been read.
        std::string rest(line().substr(m_column));
        m_started = false;
        m_column = line().size() + 1;
        return rest;
    }
    // Unlike a number read, a line read returns blank lines instead of passing over them.
    if (!nextLine()) {
        fail(std::string("the file ends where ") + what + " was expected",
             factsOf(Cause::FileEnds, field));
    }
    m_started = false;
    m_column = line().size() + 1;
    return std::string(line());
}

double FieldReader::readNumberAs(const char *what, Field item)
{
    // Find the line that holds the next field: the rest of the current one, or the next line
    // that is not blank.
    while (!m_started || m_column > line().size()) {
        if (!nextLine()) {
            fail(std::string("the file ends where ") + what + " was expected",
                 factsOf(Cause::FileEnds, item));
        }
        m_column = 0;
        m_started = !trim(line()).empty();
    }
    const std::string_view text = line();
    const std::size_t comma = text.find(',', m_column);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    const std::string_view field = text.substr(m_column, end - m_column);
    // For the line "1, 2,3" the reads take "1", " 2" and "3", leaving the column at 2, 5 and then
    // 7, past the size of 6.
    if (comma == std::string_view::npos) {
        m_column = text.size() + 1;
    } else {
        m_column = comma + 1;
    }
    double value = 0;
    if (!parseNumberField(field, value)) {
        if (trim(field).empty()) {
            fail(std::string("empty field where ") + what + " was expected",
                 factsOf(Cause::EmptyField, item));
        }
        ErrorFacts facts = factsOf(Cause::NotANumber, item);
        facts.text = shortened(trim(field));
        fail("\"" + facts.text + "\" is not a number (" + what + " expected)", facts);
    }
    // A trailing comma leaves the column equal to the size, so the next read of "1," stays on that
    // line and fails on the empty field.
    if (m_column > text.size()) {
        // The line is used up: the next read starts on a new line.
        m_started = false;
    }
    return value;
}

} // namespace calc
