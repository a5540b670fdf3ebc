#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cli {

/// One `--filter FILE:MM` option.
struct FilterOption
{
    std::filesystem::path file;
    double thicknessMm = 0;
};

enum class OutputFormat
{
    Csv,
    Json,
    Table,
    Quality ///< only the beam quality, one name,value line per figure
};

/// The inputs of one run of kestrane-calc, with the main window's defaults.
struct Options
{
    double kv = 100;
    double angle = 12;
    double inherentMm = 2.5;
    double alMm = 0;
    double cuMm = 0;
    int rectifierMode = 1;    ///< cp 1, 3p12 2, 1p 3
    int channelWidthMode = 2; ///< 0.2 -> 1, 0.5 -> 2, 1.0 -> 3
    int quantityMode = 1;     ///< fluence 1, exposure 2, energy 3
    std::vector<FilterOption> filters;
    std::filesystem::path dataDir;
    bool resultFile = false;
    OutputFormat format = OutputFormat::Csv;
};

/// Outcome of parsing the command line: either options to run, or an exit code with the text
/// already printed (help: 0; a usage error: 2).
struct ParseResult
{
    bool run = false;
    int exitCode = 0;
    Options options;
};

/// Parses argv strictly: a value that is not a number, a voltage outside 30..150 kV, more than
/// three filters, a malformed --filter or an unknown option prints a message to stderr and gives
/// exit code 2.
ParseResult parseOptions(int argc, char **argv);

/// The name of a quantity mode as the command line spells it: fluence, exposure, energy.
std::string quantityName(int quantityMode);

} // namespace cli
