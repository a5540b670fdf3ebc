#pragma once

#include <stdexcept>
#include <string>

namespace calc {

/// What went wrong, so that each front end can word it in its own language.
enum class ErrorKind
{
    TableMissing,    ///< an attenuation table cannot be opened
    TableFormat,     ///< too few rows, or a field that is not a number
    BadAngle,        ///< the target angle lies outside the open interval (0, 90) degrees
    BadInput,        ///< an input is not a finite number
    AllFiltered,     ///< every channel is 0 after filtration
    Overflow,        ///< the spectrum maximum is not finite
    ResultWrite,     ///< the spectrum result file cannot be written
    MaterialMissing, ///< a material file cannot be opened
    MaterialFormat,  ///< a material file is not a valid material file
    ResultMissing,   ///< the spectrum result file cannot be read back
    ResultFormat,    ///< the spectrum result file is short or holds a field that is not a number
    FileWrite,       ///< an export target cannot be written
    SpectrumMissing, ///< a measured spectrum file cannot be opened
    SpectrumFormat,  ///< a measured spectrum file cannot be read as a spectrum
};

/// The one exception type of the calculation. `file` and `line` say where (line 0: not about a
/// line), `detail` says what was expected, in English.
class CalcError final : public std::runtime_error
{
public:
    CalcError(ErrorKind kind, std::string file, int line, const std::string &detail);

    ErrorKind kind() const { return m_kind; }

    const std::string &file() const { return m_file; }

    int line() const { return m_line; }

    const std::string &detail() const { return m_detail; }

private:
    ErrorKind m_kind;
    std::string m_file;
    int m_line;
    std::string m_detail;
};

} // namespace calc
