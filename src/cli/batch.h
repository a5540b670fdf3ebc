#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "inputs.h"
#include "materialfile.h"
#include "options.h"

namespace cli {

/// The material files of a run, read once, by the path a filter resolves to (a bare name in the
/// working folder, else in the --data-dir folder or the installed data folders).
using MaterialFiles = std::map<std::filesystem::path, calc::MaterialFile>;

/// The calculation inputs of condition `o`: the one place where the command line's options
/// become `calc::Inputs`. Thicknesses stay in mm; the added aluminium is `alMm` plus the
/// aluminium found for a target (`targetAlMm`, 0 before it is found); the material filters,
/// in the order given, are interpolated from `materials` on the grid of `o.width` as the window
/// sets them. Throws `std::out_of_range` when a filter's file is not in `materials`.
calc::Inputs inputsOf(const Options &o, const MaterialFiles &materials);

/// Computes every condition and returns the whole text to print, so that a run that fails
/// prints nothing.
///
/// The attenuation tables of the widths in use and every material file are read once, before
/// any spectrum is computed; with many conditions these are spread over the calculation's worker
/// pool, each condition on a state of its own (its tube output then runs on its thread alone:
/// the pool is busy with the conditions). Every spectrum is the one a single run of its
/// condition computes, bit for bit.
///
/// One condition and `many` false, or one condition and a Monte Carlo source format, gives
/// exactly the single-run output. Otherwise: csv in long form (the condition columns, with a
/// target also `target-hvl1` and `target_al_mm`, then `energy_keV` and the quantity, one row per
/// condition and channel), json as an array of the single-run objects, quality as one row per
/// condition (the condition columns, then the figures), table as the single-run tables one after
/// another with a blank line between.
///
/// A condition with a target HVL1 is computed once as given to find the aluminium
/// (`targetAluminiumMm`), then again with it added: only that second spectrum is printed and
/// may leave the result file.
///
/// Throws `calc::CalcError` as a single run does (a missing table or material file, or the
/// first condition in output order that cannot be computed, then named in the detail).
std::string runConditions(const std::vector<Options> &conditions, bool many);

} // namespace cli
