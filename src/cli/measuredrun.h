#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "measuredspectrum.h"
#include "spectrumfit.h"

namespace cli {

/// The texts of the measured-spectrum options as typed.
struct MeasuredTexts
{
    std::string file;        ///< --measured
    std::string fitFile;     ///< --fit
    std::string calibration; ///< --calibration OFFSET,GAIN
    std::string energyUnit = "auto";
    std::string fitParams = "al";
};

/// A run about a measured spectrum: print it (`--measured`), compare it (`--format compare`) or
/// fit the conditions to it (`--fit`).
struct MeasuredRun
{
    std::filesystem::path file;
    calc::SpectrumReadOptions read;
    bool fit = false;
    std::vector<calc::FitParameter> fitParameters;
};

} // namespace cli
