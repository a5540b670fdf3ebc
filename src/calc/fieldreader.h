#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "calcerror.h"

namespace calc {

/// The whole content of the file at `path`, as `FieldReader` reads it. Throws `CalcError` of
/// `missingKind` when it is a folder or cannot be opened or read, of `formatKind` when it is
/// larger than `FieldReader::kMaxFileBytes`; the error names the file.
std::string readWholeFile(const std::filesystem::path &path, ErrorKind missingKind,
                          ErrorKind formatKind);

/// Sequential reader of a text file of comma-separated fields, in the manner of the classic
/// "read a whole line" / "read the next field" pair. A field ends at a comma or at the end of a
/// line; blanks around it are ignored; lines that hold only blanks are passed over when looking
/// for a field. Reading a line after some fields of a line takes the rest of that line.
///
/// Line ends may be LF, CR LF or CR; a UTF-8 byte-order mark at the start is dropped. Files
/// larger than `kMaxFileBytes` are refused. Every error names the file and the line.
class FieldReader final
{
public:
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    /// Reads the whole file. Throws `CalcError` of `missingKind` when it cannot be opened or read,
    /// of `formatKind` when it is too large; later reading errors use `formatKind`.
    FieldReader(const std::filesystem::path &path, ErrorKind missingKind, ErrorKind formatKind);

    /// Reads from text instead of a file (`name` is used in messages).
    FieldReader(std::string name, std::string_view text, ErrorKind formatKind);

    /// The rest of the current line (the whole next line when none is started). Throws at the end
    /// of the file, saying `what` was expected.
    std::string readLine(const char *what);
    /// The same, the refusal naming `field` also as data (`CalcError::facts`).
    std::string readLine(Field field);

    /// The next field as a number: optional sign, digits, optional point and decimals, optional
    /// exponent. Anything else (text, an empty field, NaN, Inf, out of range) throws, saying
    /// `what` was expected.
    double readNumber(const char *what);
    /// The same, the refusal naming `field` also as data (`CalcError::facts`).
    double readNumber(Field field);

    /// Line number (from 1) of the last line read from.
    int lineNumber() const { return m_line + 1; }

    const std::string &name() const { return m_name; }

private:
    void skipByteOrderMark();
    /// Moves to the next line; false (and past the last line) at the end of the text.
    bool nextLine();
    std::string_view line() const;
    std::string readLineAs(const char *what, Field field);
    double readNumberAs(const char *what, Field field);
    [[noreturn]] void fail(const std::string &detail, ErrorFacts facts) const;

    // Lines are found as they are read, in the text itself: memory stays at the size of the
    // file however many lines it holds.
    std::string m_name;
    ErrorKind m_formatKind;
    std::string m_text;
    std::size_t m_lineStart = 0; ///< the current line is m_text[m_lineStart, m_lineEnd)
    std::size_t m_lineEnd = 0;
    std::size_t m_nextStart = 0; ///< where the line after it starts (past its line end)
    bool m_pastEnd = false;      ///< the last line has been passed
    int m_line = -1;             ///< index of the current line
    std::size_t m_column = 0;    ///< position inside the current line
    bool m_started = false;      ///< whether anything of the current line has been read
};

/// Parses a whole field as a number (see `FieldReader::readNumber`); false when it is not one.
bool parseNumberField(std::string_view field, double &value);

} // namespace calc
