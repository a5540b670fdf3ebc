#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace cli {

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
