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

/// The item of a file a reader was looking for when it refused the file.
enum class Field
{
    None, ///< no particular item (or one named only in the English detail)
    // attenuation tables
    HeaderLine,
    TableRow,
    TableEnergy,
    TungstenCoefficient,
    AluminiumCoefficient,
    CopperCoefficient,
    AirCoefficient,
    // material files
    TitleLine,
    Density,
    RecordCount,
    RecordEnergy,
    CoherentCoefficient,
    IncoherentCoefficient,
    PhotoelectricCoefficient,
    FirstPairCoefficient,
    SecondPairCoefficient,
    // the spectrum result file
    SpectrumLineEnergy,
    SpectrumLineValue,
    // measured spectra
    LiveTime,
    RealTime,
    CalibrationChannel,
    CalibrationEnergy,
    FirstChannel,
    LastChannel,
    CalibrationCoefficient,
    CoefficientCount,
    Energy,
    Count,
    // the inputs of a calculation
    TubeVoltage,
    TargetAngle,
    InherentFiltration,
    AddedAluminium,
    AddedCopper,
    FilterThickness, ///< the thickness of material filter `ErrorFacts::count`, when known
    MaterialFilters,
};

/// The English name of `field` as the readers' details write it ("the tungsten coefficient");
/// empty for `Field::None`.
const char *fieldText(Field field);

/// What a reader found wrong, as data, so that a front end can word it in its own language; the
/// English `CalcError::detail` says the same. The values that go with each are in `ErrorFacts`.
enum class Cause
{
    Unspecified,        ///< only the English detail says
    IsFolder,           ///< the path is a folder
    CannotOpen,         ///< the file cannot be opened
    CannotRead,         ///< reading failed part way
    TooLarge,           ///< larger than the readers take (`count`: the limit in MiB)
    CannotWrite,        ///< writing failed (`text`: the system's reason, `count`: its errno, or 0)
    NotAFileName,       ///< the path names no file
    FileEnds,           ///< the file ends where `field` was expected
    EmptyField,         ///< an empty field where `field` was expected
    NotANumber,         ///< `text` is not a number; `field` was expected
    NotFinite,          ///< `field` is `text`, a number that is not finite (NaN, Inf)
    Negative,           ///< `field` is `value`, below 0
    NotPositive,        ///< `field` is `value`, not above 0
    RecordCountRange,   ///< the record count `value` is not a whole number from 1 to `count`
    EnergiesDecrease,   ///< the energy `value` follows the higher `previous`
    NegativePartial,    ///< a partial coefficient is negative
    SumNotPositive,     ///< the summed coefficient is not positive
    FirstEnergyHigh,    ///< the first energy `value` (MeV) lies above 0.001 MeV
    LastEnergyLow,      ///< the last energy `value` (MeV) is not above 0.15 MeV
    TooManyChannels,    ///< more than `count` channels
    TooManyLines,       ///< more than `count` lines of values
    NotMca,             ///< the first line is not `<<PMCA SPECTRUM>>`
    CalibrationPoint,   ///< a calibration line is not a channel and an energy
    NoBlock,            ///< the file holds no `text` block
    NoEnd,              ///< the file ends before `<<END>>`
    SecondDataBlock,    ///< a second `$DATA:` block
    TimesExpected,      ///< the live and the real time were expected
    ChannelsExpected,   ///< the first and the last channel were expected
    ChannelRange,       ///< bad first/last channel (whole, from 0, rising, at most `count` of them)
    TooManyCounts,      ///< more counts than the channels `value` to `previous`
    OffsetGain,         ///< the calibration's offset and gain were expected
    CoefficientRange,   ///< the number of coefficients is not a whole number from 1 to 10
    CoefficientsFirst,  ///< the coefficients come before their number
    TooFewCoefficients, ///< `count` calibration coefficients were expected
    CountMismatch,      ///< `$DATA:` names `value` channels but holds `previous` counts
    NotPhotons,         ///< the values are `text` (exposure, energy), not photons
    TwoColumns,         ///< an energy and a value were expected
    OneColumn,          ///< one count was expected
    EnergiesNotRising,  ///< the energy `text` follows a higher or equal one
    NoValues,           ///< no values at all
    OneEnergy,          ///< one energy gives no bin width
    SizesDiffer,        ///< the energies and the counts differ in number
    BinsNotRising,      ///< energies not finite, or too close to leave room for a bin
    BadCount,           ///< a count that is negative or not finite
    TotalTooLarge,      ///< the counts add up to more than a double holds
    EmptySpectrum,      ///< every count is 0
    NoChannels,         ///< no channels
    CalibrationPoints,  ///< the calibration points do not fix a line
    NoCalibration,      ///< neither an energy calibration nor an energy column
    CalibrationNotFinite, ///< the calibration gives an energy that is not finite
    CalibrationNotRising, ///< the calibration gives energies that do not rise
    InputNotFinite,       ///< the input `field` is not a finite number
    VoltageRange,         ///< the tube voltage lies outside 30 .. 150 kV
    TooManyFilters,       ///< more than three material filters
    NegativeThickness,    ///< the thickness `field` is below 0 mm
};

/// The values of a `Cause`, each used as its comment says.
struct ErrorFacts
{
    Cause cause = Cause::Unspecified;
    Field field = Field::None;
    /// The file's own text (a field, a block name) shortened to 40 bytes and "...", or the
    /// system's reason of `CannotWrite`.
    std::string text;
    double value = 0;    ///< the number refused
    double previous = 0; ///< a second number
    long count = 0;      ///< a limit, an expected number, an error number, a filter
    int record = 0;      ///< the record of a material file (from 1), 0 when not about one
};

/// The one exception type of the calculation. `file` and `line` say where (line 0: not about a
/// line), `detail` says what was expected, in English; `facts` say the same as data when a
/// reader gave them.
class CalcError final : public std::runtime_error
{
public:
    CalcError(ErrorKind kind, std::string file, int line, const std::string &detail,
              ErrorFacts facts = {});

    ErrorKind kind() const { return m_kind; }

    const ErrorFacts &facts() const { return m_facts; }

    const std::string &file() const { return m_file; }

    int line() const { return m_line; }

    const std::string &detail() const { return m_detail; }

private:
    ErrorKind m_kind;
    std::string m_file;
    int m_line;
    std::string m_detail;
    ErrorFacts m_facts;
};

} // namespace calc
