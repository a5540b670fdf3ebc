/*
 * Turns the command line's sweep texts and the rows of a conditions file into lists of calculation
 * options, and prints options back as column text. One fixed table of condition columns ties each
 * column name to its value check, to how a value is set into `Options` and to how it is printed;
 * sweeps, file rows and output columns all go through that table. A sweep becomes a
 * `ConditionList` holding a base `Options` and one axis per swept option, and each condition is
 * rebuilt on demand from its index. A file gives a list of stored rows. Every refusal is a
 * `UsageError` that names the option, or the file, line and column.
 */
#include "conditions.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "calculation.h"
#include "sweep.h"
#include "usageerror.h"

namespace cli {

namespace {

/// A mode by the name the command line gives it.
template <typename Mode> struct ModeName
{
    std::string_view name;
    Mode mode;
};

/// The waveforms by their names in the calculation's table, in its order.
std::vector<ModeName<calc::Waveform>> waveformNames()
{
    // Follows the order of `calc::kWaveformFacts`; `parseModeList` maps a name to the first entry
    // that carries it.
    std::vector<ModeName<calc::Waveform>> names;
    for (const calc::WaveformFacts &facts : calc::kWaveformFacts) {
        names.push_back({facts.name, facts.waveform});
    }
    return names;
}

/// The widths by their names in the width table, in its order, then their other names.
std::vector<ModeName<calc::ChannelWidth>> widthNames()
{
    std::vector<ModeName<calc::ChannelWidth>> names;
    for (const calc::WidthFacts &facts : calc::kWidthFacts) {
        names.push_back({facts.shortKeV, facts.width});
    }
    // Other names come only after every short name, so when the same text is in both, `find_if` in
    // `parseModeList` meets the short name first.
    for (const calc::WidthFacts &facts : calc::kWidthFacts) {
        if (!facts.otherName.empty()) {
            names.push_back({facts.otherName, facts.width});
        }
    }
    return names;
}

/// The modes of a comma-separated list of names (`parseNameList` with `names` allowed).
template <typename Mode>
std::vector<Mode> parseModeList(std::string_view text, const std::string &option,
                                const std::vector<ModeName<Mode>> &names)
{
    // The allowed names are handed to `parseNameList` so that it refuses any other name.
    std::vector<std::string_view> allowed;
    for (const ModeName<Mode> &n : names) {
        allowed.push_back(n.name);
    }
    std::vector<Mode> modes;
    for (const std::string &name : parseNameList(text, option, allowed)) {
        // The result of `find_if` is dereferenced without an end check, so every name
        // `parseNameList` returns must be one of `allowed`.
        modes.push_back(std::find_if(names.begin(), names.end(), [&](const ModeName<Mode> &n) {
                            return n.name == name;
                        })->mode);
    }
    return modes;
}

/// The calculation's words for a thickness below 0.
std::string thicknessRefusal()
{
    // The same words serve every thickness column and filter, whatever field holds the thickness.
    return calc::refusalText({calc::Refusal::NegativeThickness, calc::RequestField::AddedAl});
}

/// A filter thickness, refused below 0 as the calculation refuses it.
double filterThickness(double mm, const std::string &where)
{
    // Zero passes and any negative thickness is refused, for example -0.1 at "--filter".
    if (mm < 0) {
        throw UsageError(where + ": " + thicknessRefusal());
    }
    return mm;
}

void checkVoltage(double kv, const std::string &where)
{
    // Both ends are allowed: 30 and 150 pass, while 29.9 and 150.5 are refused.
    if (kv < 30 || kv > 150) {
        throw UsageError(where + ": the tube voltage must be from 30 to 150 kV");
    }
}

// Accepts any angle. `numberAxis` and `setField` call a check for every numeric column, so the
// angle column needs one too.
void checkAngle(double, const std::string &) {}

void checkThickness(double mm, const std::string &where)
{
    if (mm < 0) {
        throw UsageError(where + ": " + thicknessRefusal());
    }
}

void checkTarget(double mm, const std::string &where)
{
    // Written as !(mm > 0) so that 0 is refused as well as a negative value or a NaN; 0 gives "(0
    // given)".
    if (!(mm > 0)) {
        throw UsageError(where + ": the target HVL1 must be above 0 mm Al (" + shortestNumber(mm) +
                         " given)");
    }
}

void checkRqr(double number, const std::string &where)
{
    // Only whole numbers from 2 to 10 pass: 3.5 fails the int comparison and a NaN fails every
    // comparison.
    if (!(number >= 2 && number <= 10 && number == static_cast<int>(number))) {
        throw UsageError(where + ": the RQR qualities are 2 to 10 (" + shortestNumber(number) +
                         " given)");
    }
}

/// Sets RQR quality `number` (checked to be 2 ... 10): its voltage and target HVL1.
void applyRqr(Options &o, double number)
{
    // Entry 0 is RQR 2 and entry 8 is RQR 10, so `checkRqr` must have run first to keep the index
    // in range.
    const RqrQuality &q = kRqrQualities[static_cast<int>(number) - 2];
    o.rqr = q.number;
    o.kv = q.kv;
    o.targetHvl1Mm = q.hvl1AlMm;
}

// A pointer to a member of `report::Condition` can be used on `Options`, since `Options` derives
// from it; one template therefore serves every plain numeric column.
template <double report::Condition::*member> void applyNumber(Options &o, double value)
{
    o.*member = value;
}

template <double report::Condition::*member> std::string numberText(const Options &o)
{
    return shortestNumber(o.*member);
}

void applyTarget(Options &o, double mm)
{
    o.targetHvl1Mm = mm;
}

std::string targetText(const Options &o)
{
    // Without a target the field is empty, so a condition without one prints an empty cell.
    return o.targetHvl1Mm ? shortestNumber(*o.targetHvl1Mm) : "";
}

std::string rqrText(const Options &o)
{
    // An `rqr` of 0 means no RQR quality was set.
    return o.rqr != 0 ? std::to_string(o.rqr) : "";
}

std::string foundText(const Options &o)
{
    // Printed only when a target is set; `targetAlMm` stays 0 until the batch run has found the
    // aluminium.
    return o.targetHvl1Mm ? shortestNumber(o.targetAlMm) : "";
}

std::string waveformText(const Options &o)
{
    return std::string(calc::waveformName(o.waveform));
}

std::string widthText(const Options &o)
{
    return std::string(calc::widthName(o.width));
}

std::string filterText(const Options &o)
{
    std::string text;
    for (const FilterOption &f : o.filters) {
        // Items are joined by ';' in the FILE:MM form that `setFilters` reads back, for example
        // Sn.ele:0.3;Cu.ele:1.
        text += (text.empty() ? "" : ";") + f.file.string() + ":" + shortestNumber(f.thicknessMm);
    }
    return text;
}

/// FILE and the thickness text of a FILE:MM item: the file ends at the first colon followed by
/// what can start a number, so that MM may itself be a range (`Sn.ele:0:0.3:0.1`).
std::pair<std::string, std::string> splitFilter(std::string_view text, const std::string &where)
{
    // Colons are tried in order. For "C:\x.ele:0.5" the first colon is followed by '\', so the
    // split falls at the second colon: file "C:\x.ele", thickness "0.5". For "Sn.ele:0:0.3:0.1"
    // the split falls at the first colon and the range text stays whole.
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        const std::string_view rest = text.substr(colon + 1);
        const bool number =
            !rest.empty() && (rest.front() == '+' || rest.front() == '-' || rest.front() == '.' ||
                              (rest.front() >= '0' && rest.front() <= '9'));
        // A colon at position 0 would leave an empty file name, so it is never taken as the split.
        if (colon > 0 && number) {
            return {std::string(text.substr(0, colon)), std::string(rest)};
        }
    }
    // Reached for "Sn.ele", "Sn.ele:" or ":0.5", where no usable colon is followed by a sign, a
    // dot or a digit.
    throw UsageError(where + ": '" + std::string(text) + "' is not FILE:MM");
}

/// The axis of numeric column `column` from its option's text.
Axis numberAxis(std::string_view column, const std::string &text)
{
    // Dereferenced without a check: callers must pass a name that is in `kConditionColumns`.
    const ConditionColumn &c = *conditionColumn(column);
    const std::string option = "--" + std::string(column);
    std::vector<double> values = parseNumberSweep(text, option);
    // Every value is checked before the axis is built, so a sweep with a single bad value is
    // refused whole.
    for (double v : values) {
        c.check(v, option);
    }
    // The axis owns its values; index k sets values[k] through the column's `apply`, which for rqr
    // also sets the voltage and the target.
    return {values.size(), [values = std::move(values),
                            apply = c.apply](Options &o, std::size_t k) { apply(o, values[k]); }};
}

/// The axis of a mode option (waveform, width): `values` in order, set into `member`.
template <typename Mode> Axis modeAxis(std::vector<Mode> values, Mode report::Condition::*member)
{
    return {values.size(), [values = std::move(values), member](Options &o, std::size_t k) {
                o.*member = values[k];
            }};
}

/// The fields of one CSV line: separated by commas, blanks around them dropped, a field in
/// double quotes taken as written ("" for a quote inside). False when a quote is not closed.
bool csvFields(std::string_view line, std::vector<std::string> &fields)
{
    fields.clear();
    std::size_t i = 0;
    for (;;) {
        // Leading spaces and tabs before a field are skipped in both the quoted and the unquoted
        // case.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        std::string field;
        if (i < line.size() && line[i] == '"') {
            for (++i;; ++i) {
                if (i >= line.size()) {
                    return false;
                }
                if (line[i] == '"') {
                    // A doubled quote inside quotes yields one quote character; a single quote
                    // ends the field.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += line[i];
                }
            }
            // After the closing quote only blanks may come before the next comma, so "a"b makes
            // the line invalid.
            while (i < line.size() && line[i] != ',') {
                if (line[i] != ' ' && line[i] != '\t') {
                    return false;
                }
                ++i;
            }
        } else {
            // An unquoted field runs to the next comma or to the end of the line, with its
            // trailing blanks dropped.
            const std::size_t end = std::min(line.find(',', i), line.size());
            field = std::string(line.substr(i, end - i));
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) {
                field.pop_back();
            }
            i = end;
        }
        fields.push_back(std::move(field));
        // A trailing comma gives one more, empty field: "a," yields "a" and "".
        if (i >= line.size()) {
            return true;
        }
        ++i; // the comma
    }
}

void setWaveform(Options &o, const std::string &text, const std::string &where)
{
    std::string name = text;
    // Only ASCII capitals are folded to lower case, and only for waveform names; width names must
    // match exactly as written.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    // `requireSingle` has already refused commas, so the list holds exactly one name.
    o.waveform = parseModeList(name, where, waveformNames()).at(0);
}

void setWidth(Options &o, const std::string &text, const std::string &where)
{
    o.width = parseModeList(text, where, widthNames()).at(0);
}

void setFilters(Options &o, const std::string &text, const std::string &where)
{
    o.filters.clear();
    std::string_view rest = text;
    for (;;) {
        // Items are split on ';'. Each item needs a single number; a range such as 0:0.3:0.1 is
        // refused by `strictNumber`.
        const std::size_t semicolon = rest.find(';');
        const std::string_view item = rest.substr(0, semicolon);
        const auto [file, thickness] = splitFilter(item, where);
        o.filters.push_back({file, filterThickness(strictNumber(thickness, where), where), {}});
        if (semicolon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(semicolon + 1);
    }
    // The count is checked only after every item has parsed, so a malformed item is reported
    // before a fourth filter is.
    if (o.filters.size() > 3) {
        throw UsageError(where + ": at most three material filters can be set");
    }
}

/// Sets one field of a conditions-file row into `o`; `where` names the file, line and column.
void setField(Options &o, const ConditionColumn &column, const std::string &text,
              const std::string &where)
{
    // Columns with `set` (waveform, width, filter) parse their own text; any other column is read
    // as a number, checked and then applied.
    if (column.set != nullptr) {
        column.set(o, text, where);
        return;
    }
    const double value = strictNumber(text, where);
    column.check(value, where);
    column.apply(o, value);
}

/// One value per field, not a list: a comma inside quotes would otherwise pass as a list.
void requireSingle(const std::string &text, const ConditionColumn &column, const std::string &where)
{
    // The filter column is exempt because FILE:MM needs its colon, and a quoted file name may hold
    // a comma.
    if (column.set != setFilters && text.find_first_of(",:") != std::string::npos) {
        throw UsageError(where + ": '" + text + "' is not one value");
    }
}

} // namespace

// The order here is the order in which `fileColumnNames` lists the columns. Numeric columns have
// `check` and `apply`, text columns have `set`, and `target_al_mm` has only `text`, because it is
// printed and never read.
const std::array<ConditionColumn, 11> kConditionColumns{{
    {.name = "kv",
     .group = ColumnGroup::Condition,
     .check = checkVoltage,
     .apply = applyNumber<&report::Condition::kv>,
     .text = numberText<&report::Condition::kv>},
    {.name = "angle",
     .group = ColumnGroup::Condition,
     .check = checkAngle,
     .apply = applyNumber<&report::Condition::angle>,
     .text = numberText<&report::Condition::angle>},
    {.name = "inherent",
     .group = ColumnGroup::Condition,
     .check = checkThickness,
     .apply = applyNumber<&report::Condition::inherentMm>,
     .text = numberText<&report::Condition::inherentMm>},
    {.name = "al",
     .group = ColumnGroup::Condition,
     .check = checkThickness,
     .apply = applyNumber<&report::Condition::alMm>,
     .text = numberText<&report::Condition::alMm>},
    {.name = "cu",
     .group = ColumnGroup::Condition,
     .check = checkThickness,
     .apply = applyNumber<&report::Condition::cuMm>,
     .text = numberText<&report::Condition::cuMm>},
    {.name = "waveform", .group = ColumnGroup::Condition, .set = setWaveform, .text = waveformText},
    {.name = "width", .group = ColumnGroup::Condition, .set = setWidth, .text = widthText},
    {.name = "filter", .group = ColumnGroup::Condition, .set = setFilters, .text = filterText},
    {.name = "target-hvl1",
     .group = ColumnGroup::Target,
     .check = checkTarget,
     .apply = applyTarget,
     .text = targetText},
    {.name = "rqr",
     .group = ColumnGroup::Rqr,
     .check = checkRqr,
     .apply = applyRqr,
     .text = rqrText},
    {.name = "target_al_mm", .group = ColumnGroup::Found, .text = foundText},
}};

const ConditionColumn *conditionColumn(std::string_view name)
{
    // An exact, case-sensitive match on the name; the result is nullptr when no column has that
    // name.
    const auto *found =
        std::find_if(kConditionColumns.begin(), kConditionColumns.end(),
                     [&](const ConditionColumn &column) { return column.name == name; });
    return found != kConditionColumns.end() ? found : nullptr;
}

std::string fileColumnNames()
{
    std::string names;
    for (const ConditionColumn &column : kConditionColumns) {
        // `target_al_mm` is left out because a conditions file may not name it.
        if (column.group != ColumnGroup::Found) {
            names += (names.empty() ? "" : ", ") + std::string(column.name);
        }
    }
    return names;
}

ConditionList sweepProduct(const SweepTexts &texts, const Options &common)
{
    std::vector<Axis> axes;
    // When an RQR sweep is given it takes the voltage's place as the first axis, and the kv text
    // is not read.
    axes.push_back(texts.rqr.empty() ? numberAxis("kv", texts.kv) : numberAxis("rqr", texts.rqr));
    axes.push_back(numberAxis("angle", texts.angle));
    axes.push_back(numberAxis("inherent", texts.inherent));
    axes.push_back(numberAxis("al", texts.al));
    axes.push_back(numberAxis("cu", texts.cu));
    if (!texts.targetHvl1.empty()) {
        axes.push_back(numberAxis("target-hvl1", texts.targetHvl1));
    }
    axes.push_back(
        modeAxis(parseModeList(texts.waveform, "--waveform", waveformNames()), &Options::waveform));
    axes.push_back(modeAxis(parseModeList(texts.width, "--width", widthNames()), &Options::width));
    // More than three filters are refused before any filter text is parsed.
    if (texts.filters.size() > 3) {
        throw UsageError("--filter: at most three material filters can be set");
    }
    Options base = common;
    base.filters.clear();
    // The base holds each filter with its first thickness, and axis f overwrites only the
    // thickness of filter f, which sits at the same index in every condition.
    for (std::size_t f = 0; f < texts.filters.size(); ++f) {
        const auto [file, thickness] = splitFilter(texts.filters[f], "--filter");
        std::vector<double> values = parseNumberSweep(thickness, "--filter");
        for (double v : values) {
            filterThickness(v, "--filter");
        }
        base.filters.push_back({file, values.front(), {}});
        axes.push_back({values.size(), [values = std::move(values), f](Options &o, std::size_t k) {
                            o.filters[f].thicknessMm = values[k];
                        }});
    }

    std::size_t total = 1;
    for (const Axis &axis : axes) {
        // Each axis holds at most kMaxConditions values: no overflow before the check.
        total *= axis.size;
        if (total > kMaxRunConditions) {
            throw UsageError("the options give more than " + std::to_string(kMaxRunConditions) +
                             " conditions");
        }
    }
    ConditionList list;
    list.m_base = std::move(base);
    list.m_axes = std::move(axes);
    list.m_size = total;
    // An RQR sweep counts as a target, because each RQR quality sets a target HVL1.
    list.m_anyTarget = !texts.targetHvl1.empty() || !texts.rqr.empty();
    list.m_anyRqr = !texts.rqr.empty();
    return list;
}

ConditionList::ConditionList(std::vector<Options> rows)
    : m_rows(std::move(rows))
    , m_size(m_rows.size())
    , m_fromRows(true)
{
    // The flags are worked out once from the rows, so that asking for them never scans the list
    // again.
    m_anyTarget = std::any_of(m_rows.begin(), m_rows.end(),
                              [](const Options &o) { return o.targetHvl1Mm.has_value(); });
    m_anyRqr =
        std::any_of(m_rows.begin(), m_rows.end(), [](const Options &o) { return o.rqr != 0; });
}

Options ConditionList::at(std::size_t n) const
{
    if (m_fromRows) {
        return m_rows.at(n);
    }
    // The condition is rebuilt from the base on every call instead of being stored, so a sweep
    // holds no more than its axes.
    Options o = m_base;
    // Mixed-radix digits of n, the last axis the lowest digit.
    std::size_t rest = n;
    // With axes of sizes 2 and 3, n = 4 gives 4 % 3 = 1 for the last axis, then 1 % 2 = 1 for the
    // first, so index 1 on each axis.
    for (std::size_t a = m_axes.size(); a-- > 0;) {
        m_axes[a].apply(o, rest % m_axes[a].size);
        rest /= m_axes[a].size;
    }
    return o;
}

std::vector<Options> ConditionList::samples() const
{
    if (m_fromRows) {
        return m_rows;
    }
    // Holds at(0) plus one condition for each value of each axis, with only that axis changed: 1 +
    // the sum of the axis sizes, so every width and filter file in use appears without building
    // the whole product.
    std::vector<Options> samples{at(0)};
    for (const Axis &axis : m_axes) {
        for (std::size_t k = 0; k < axis.size; ++k) {
            Options o = samples.front();
            axis.apply(o, k);
            samples.push_back(std::move(o));
        }
    }
    return samples;
}

std::vector<Options> expandSweeps(const SweepTexts &texts, const Options &common)
{
    const ConditionList list = sweepProduct(texts, common);
    // Every condition is built and stored here, so the list must keep within `kMaxConditions`.
    if (list.size() > kMaxConditions) {
        throw UsageError("the options give more than " + std::to_string(kMaxConditions) +
                         " conditions");
    }
    std::vector<Options> conditions;
    conditions.reserve(list.size());
    for (std::size_t n = 0; n < list.size(); ++n) {
        conditions.push_back(list.at(n));
    }
    return conditions;
}

std::vector<Options> readConditionsFile(const std::filesystem::path &file, const Options &base)
{
    const std::string name = file.string();
    // The file is read in binary, and a '\r' is dropped from the end of each line below, so both
    // LF and CRLF files read the same.
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    // A folder is refused in the same way as a file that cannot be opened.
    if (!in || std::filesystem::is_directory(file, ec)) {
        throw UsageError("--conditions: " + name + " cannot be opened");
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A UTF-8 byte order mark at the start is dropped so that it does not become part of the first
    // column name.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }

    std::vector<const ConditionColumn *> header;
    std::vector<Options> conditions;
    std::vector<std::string> fields;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string where = name + " line " + std::to_string(number);
        const std::size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines starting with '#' are skipped, but they still count, so messages
        // name the file's real line.
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        if (!csvFields(line, fields)) {
            throw UsageError(where + ": a quoted field is not closed");
        }
        // The first line that is neither blank nor a comment is the header, and every later line
        // is a condition.
        if (header.empty()) {
            for (const std::string &column : fields) {
                const ConditionColumn *named = conditionColumn(column);
                if (named == nullptr || named->group == ColumnGroup::Found) {
                    throw UsageError(where + ": '" + column + "' is not a condition column (" +
                                     fileColumnNames() + ")");
                }
                if (std::find(header.begin(), header.end(), named) != header.end()) {
                    throw UsageError(where + ": the column '" + column + "' is named twice");
                }
                header.push_back(named);
            }
            continue;
        }
        if (fields.size() != header.size()) {
            throw UsageError(where + ": " + std::to_string(fields.size()) +
                             " fields where the header names " + std::to_string(header.size()));
        }
        // Checked before the row is added: exactly `kMaxConditions` rows pass, and the next row is
        // refused with its line named.
        if (conditions.size() == kMaxConditions) {
            throw UsageError(where + ": more than " + std::to_string(kMaxConditions) +
                             " conditions");
        }
        // Each row starts from the command line's options; an empty field keeps the value it had
        // there.
        Options o = base;
        bool setsVoltageOrTarget = false;
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (fields[c].empty()) {
                continue;
            }
            const std::string at = where + ": " + std::string(header[c]->name);
            requireSingle(fields[c], *header[c], at);
            setField(o, *header[c], fields[c], at);
            setsVoltageOrTarget = setsVoltageOrTarget || header[c]->name == "kv" ||
                                  header[c]->group == ColumnGroup::Target;
        }
        // Only the fields in this row count: a kv given on the command line does not clash with an
        // rqr set in the row.
        if (o.rqr != 0 && setsVoltageOrTarget) {
            throw UsageError(where + ": rqr sets the voltage and the target HVL1: leave kv and "
                                     "target-hvl1 empty where it is set");
        }
        conditions.push_back(std::move(o));
    }
    // A file that has a header but no rows below it is refused.
    if (conditions.empty()) {
        throw UsageError("--conditions: " + name + " holds no conditions below its header");
    }
    return conditions;
}

std::string conditionField(const Options &o, std::string_view column)
{
    // The column must exist, since the lookup result is dereferenced without a check.
    return conditionColumn(column)->text(o);
}

} // namespace cli
