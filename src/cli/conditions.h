#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "sweep.h"

namespace cli {

/// The texts of the options a condition is made of, as the command line gave them: numbers as
/// lists and ranges (see `parseNumberSweep`), waveform and width as lists of names, each filter
/// as FILE:MM with MM a list or range.
struct SweepTexts
{
    // The request's defaults, as the options show them in --help.
    std::string kv = shortestNumber(report::Condition().kv);
    std::string angle = shortestNumber(report::Condition().angle);
    std::string inherent = shortestNumber(report::Condition().inherentMm);
    std::string al = shortestNumber(report::Condition().alMm);
    std::string cu = shortestNumber(report::Condition().cuMm);
    std::string waveform{calc::waveformName(report::Condition().waveform)};
    std::string width{calc::widthName(report::Condition().width)};
    std::vector<std::string> filters;
    std::string targetHvl1; ///< empty: no target
    std::string rqr;        ///< empty: none; otherwise it takes the place of `kv`
};

using report::kRqrQualities;
using report::RqrQuality;

/// Where a condition column appears besides the options.
enum class ColumnGroup
{
    Condition, ///< in every many-spectra output; a conditions file may name it
    Target,    ///< a conditions file may name it; in the outputs when a condition has a target
    Rqr,       ///< a conditions file may name it; in the outputs, after kv, when one names it
    Found,     ///< in the outputs after the target's column: the aluminium found for a target
};

/// One column of kestrane-calc's conditions: the name of its option ("--" + name), of its
/// column in a conditions file and in the many-spectra outputs (target_al_mm is only an output
/// column), and how it is read and written.
/// A numeric column is checked and set through `check` and `apply` (for an option's list as for
/// a file's field); the others through `set`, from one field's text.
struct ConditionColumn
{
    std::string_view name;
    ColumnGroup group;
    /// Refuses a value the option does not take, the message starting with `where`.
    void (*check)(double value, const std::string &where) = nullptr;
    void (*apply)(Options &o, double value) = nullptr;
    /// Sets a field that is not a number; `where` names the file, line and column.
    void (*set)(Options &o, const std::string &text, const std::string &where) = nullptr;
    /// The column's text in the outputs (numbers in their shortest round-trip text, the filters
    /// as FILE:MM joined by ';', the RQR quality's number, "" for no target or quality).
    std::string (*text)(const Options &o) = nullptr;
};

/// The condition columns in `--help` order: kv, angle, inherent, al, cu, waveform, width,
/// filter (`ColumnGroup::Condition`), target-hvl1, rqr, target_al_mm.
extern const std::array<ConditionColumn, 11> kConditionColumns;

/// The column named `name` (one of `kConditionColumns`), null for none.
const ConditionColumn *conditionColumn(std::string_view name);

/// The names a conditions file may give its columns, in `kConditionColumns` order, as its error
/// message lists them: "kv, angle, ..., rqr".
std::string fileColumnNames();

/// One axis of a product of options: how many values it has and how value k is set into a
/// condition.
struct Axis
{
    std::size_t size;
    std::function<void(Options &, std::size_t)> apply;
};

/// The conditions of a run in output order, made one at a time when asked for: the product of
/// the options' values (condition n from the mixed-radix digits of n, so a sweep of any length
/// takes the memory of its axes only) or the rows of a conditions file.
class ConditionList final
{
public:
    ConditionList() = default;
    /// The rows of a conditions file, in order.
    explicit ConditionList(std::vector<Options> rows);

    std::size_t size() const { return m_size; }

    /// Condition n (< `size()`).
    Options at(std::size_t n) const;

    /// Whether a condition may have a target HVL1 (the outputs then add its columns).
    bool anyTarget() const { return m_anyTarget; }

    /// Whether a condition may name an RQR quality (the outputs then add its column).
    bool anyRqr() const { return m_anyRqr; }

    /// Conditions that together hold every width and material file of the run, in the order a
    /// run meets them: the rows of a file; for a product, condition 0 and then condition 0 with
    /// each value of each axis in turn.
    std::vector<Options> samples() const;

private:
    friend ConditionList sweepProduct(const SweepTexts &texts, const Options &common);

    Options m_base;
    std::vector<Axis> m_axes;
    std::vector<Options> m_rows;
    std::size_t m_size = 0;
    bool m_fromRows = false;
    bool m_anyTarget = false;
    bool m_anyRqr = false;
};

/// The product of the options' values as `expandSweeps` orders it, made lazily. Refused as
/// `expandSweeps`, except that the product may hold up to `kMaxRunConditions` conditions.
ConditionList sweepProduct(const SweepTexts &texts, const Options &common);

/// Every combination of the options' values, the options taken in `--help` order (kv or rqr,
/// angle, inherent, al, cu, target-hvl1, waveform, width, then the filters in the order given)
/// with the last varying fastest. `common` gives the rest (quantity, format, folders). Refused with
/// a `UsageError` naming the option: a bad value (see `parseNumberSweep`, `parseNameList`), a
/// voltage outside 30..150 kV, a target HVL1 not above 0, an RQR number other than 2 ... 10, more
/// than three filters, a filter that is not FILE:MM, more than `kMaxConditions` combinations.
std::vector<Options> expandSweeps(const SweepTexts &texts, const Options &common);

/// The rows of a conditions file: CSV whose first line names condition columns (any of
/// `kConditionColumns` but target_al_mm, each at most once, in any order), one condition per
/// further line;
/// `filter` holds FILE:MM items separated by ';'. A column the file leaves out, or an empty
/// field, takes the value of `base`. Blank lines are passed over; a field may be enclosed in
/// double quotes; line ends LF or CR LF, an optional UTF-8 byte-order mark. A line whose first
/// character other than a blank is '#' is a comment, before the header or after it; a waveform
/// name may be written in any letter case ("CP", "1P").
///
/// Refused with a `UsageError` naming the file and line: a file that cannot be read, an
/// unknown or repeated column, a row with a different number of fields, a value that is not
/// one number or name (as the option would refuse it), an rqr with kv or target-hvl1 in the same
/// condition, no rows, more than `kMaxConditions` rows.
std::vector<Options> readConditionsFile(const std::filesystem::path &file, const Options &base);

/// The text of one output column of `o` (`ConditionColumn::text` of column `column`).
std::string conditionField(const Options &o, std::string_view column);

/// Outcome of parsing the command line: either the conditions to compute, or an exit code with
/// the text already printed (help: 0; a usage error: 2).
struct ParseResult
{
    bool run = false;
    int exitCode = 0;
    /// The conditions in output order: the product of the options' values (the options in
    /// `--help` order, the last varying fastest) or the rows of the `--conditions` file.
    ConditionList conditions;
    /// Whether the output is the many-spectra form (more than one condition, or a conditions
    /// file); otherwise the one condition prints as a single run always has.
    bool many = false;
    /// A run about a measured spectrum (--measured, --fit), none otherwise.
    std::optional<MeasuredRun> measured;
};

/// Parses argv strictly and checks every condition before anything is computed: a value that is
/// not a number, a voltage outside 30..150 kV, a bad list or range, more than three filters, a
/// malformed --filter, an unknown option, a bad row of the conditions file prints a message
/// naming the option or the file line to stderr and gives exit code 2.
ParseResult parseOptions(int argc, char **argv);

} // namespace cli
