#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conditions.h"
#include "measuredrun.h"
#include "options.h"

namespace CLI {
class App;
}

namespace cli {

/// Adds --measured, --fit, --fit-params, --calibration and --energy-unit to `app`.
void addMeasuredOptions(CLI::App &app, MeasuredTexts &texts);

/// The help text's part about measured spectra.
std::string measuredHelp();

/// The measured run the options ask for, none when neither --measured nor --fit is given.
/// Throws `UsageError` naming the option: a bad calibration or parameter list, both files,
/// --calibration, --energy-unit, --fit-params or --format compare without a file, more than one
/// condition, a Monte Carlo source format.
std::optional<MeasuredRun> measuredRunOf(const MeasuredTexts &texts,
                                         const ConditionList &conditions);

/// The whole text of a measured run for the condition `o` (its width and quantity; for compare
/// and fit its conditions too). Throws `calc::CalcError` as the readers and the calculation do.
std::string runMeasured(const MeasuredRun &run, const Options &o);

} // namespace cli
