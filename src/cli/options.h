#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "channelwidth.h"
#include "condition.h"
#include "measuredrun.h"

namespace cli {

using report::FilterOption;
using report::isSourceFormat;
using report::OutputFormat;

/// What a run prints and where it reads and leaves its files, the same for every condition.
struct RunSettings
{
    calc::Quantity quantity = calc::Quantity::PhotonFluence;
    std::filesystem::path dataDir;
    bool resultFile = false;
    OutputFormat format = OutputFormat::Csv;
};

/// One condition of kestrane-calc with the run's settings: what the parser fills and each
/// condition of a run carries. The condition is the outputs' `report::Condition` (the request's
/// numbers, the filters by file, a target HVL1), with the main window's defaults.
struct Options : report::Condition, RunSettings
{
};

/// The names of the modes as the command line spells them, from the calculation's tables (call
/// them qualified: calc's own of the same types are found by argument lookup).
inline std::string quantityName(calc::Quantity quantity)
{
    return std::string(calc::quantityName(quantity));
}

inline std::string waveformName(calc::Waveform waveform)
{
    return std::string(calc::waveformName(waveform));
}

inline std::string widthName(calc::ChannelWidth width)
{
    return std::string(calc::widthName(width));
}

} // namespace cli
