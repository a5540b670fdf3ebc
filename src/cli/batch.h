#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "calculation.h"
#include "conditions.h"
#include "materialfile.h"
#include "options.h"

namespace cli {

/// The material files of a run, read once, by the path a filter resolves to (a bare name in the
/// working folder, else in the --data-dir folder or the installed data folders).
using MaterialFiles = std::map<std::filesystem::path, calc::MaterialFile>;

/// The calculation request of condition `o`: the one place where the command line's options
/// become a `calc::Request`. Thicknesses stay in mm; the added aluminium is `alMm` plus the
/// aluminium found for a target (`targetAlMm`, 0 before it is found); the material filters, in
/// the order given, are set on the grid of `o.width`. Throws `std::out_of_range` when a filter's
/// file is not in `materials`.
calc::Request requestOf(const Options &o, const MaterialFiles &materials);

/// Where a run's text goes. `write` throws `OutputError` when the text cannot be written whole.
class Output
{
public:
    virtual ~Output() = default;
    virtual void write(std::string_view text) = 0;
};

/// A write that failed: `what()` names the cause ("cannot write the output: No space left on
/// device").
class OutputError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Told after each block of a many-conditions run: conditions done of the total.
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void update(std::size_t done, std::size_t total) = 0;
};

/// Computes every condition and writes the text to `out`.
///
/// The attenuation tables of the widths in use and every material file are read once, before
/// any spectrum is computed. One condition and `many` false, or one condition and a Monte Carlo
/// source format, gives exactly the single-run output, written once it is whole: a single run
/// that fails writes nothing. Otherwise the conditions are computed in blocks over the
/// calculation's worker pool and each block is written, in condition order, as soon as it is
/// complete, so memory does not grow with the number of conditions: csv in long form (the
/// condition columns, with a target also `target-hvl1` and `target_al_mm`, then `energy_keV`
/// and the quantity, one row per condition and channel), json as an array of the single-run
/// objects, quality as one row per condition (the condition columns, then the figures), table
/// as the single-run tables one after another with a blank line between.
///
/// Each distinct tube output (voltage, angle, waveform, width) of a block is computed once and
/// filtered for every condition that shares it. A condition with a target HVL1 is filtered once
/// as given to find the aluminium (`calc::aluminiumForHvl1`), then again with it added: only
/// that second spectrum is printed and may leave the result file. Every spectrum is the one a
/// single run of its condition computes, bit for bit.
///
/// Throws `calc::CalcError` as a single run does (a missing table or material file before
/// anything is written; the first condition in output order that cannot be computed, named in
/// the detail, after the text of the conditions before it), `OutputError` from `out`.
void runConditions(const ConditionList &conditions, bool many, Output &out,
                   Progress *progress = nullptr);

} // namespace cli
