#pragma once

#include <filesystem>
#include <memory>

#include "calcstate.h"
#include "calculation.h"

namespace bench {

/// The inputs the benchmarks use: the window's defaults at 100 kV, constant potential (what a
/// user draws most), and the largest amount of work the calculation can be given, 150 kV
/// single-phase full-wave (45 waveform steps).
enum class Load
{
    Typical,
    Heaviest
};

/// Where the benchmarks find the attenuation tables and leave the result file. The shipped
/// tables are used when they are there, otherwise synthetic ones written into a temporary
/// folder, which is removed at exit.
class Workspace final
{
public:
    static Workspace &instance();

    ~Workspace();

    const std::filesystem::path &dataDir() const { return m_dataDir; }

    bool shippedTables() const { return m_shipped; }

    /// Where the benchmarks write the result file, as the window does at each draw.
    std::filesystem::path resultFile() const { return m_temporary / "B_SPCTL.temp"; }

private:
    Workspace();

    std::filesystem::path m_temporary;
    std::filesystem::path m_dataDir;
    bool m_shipped = false;
};

/// The request of `load` for a channel width, as the draw command makes it (2.5 mm inherent
/// aluminium, 12 degrees).
calc::Request newRequest(Load load, calc::ChannelWidth width);

/// A fresh window record with the inputs of `load` for a channel width, for the window's drawing
/// benchmarked alone.
std::unique_ptr<calc::CalcState> newState(Load load, calc::ChannelWidth width);

/// Adds a material filter as the material filter dialog would: 0.1 mm of copper from the shipped
/// material file when it is there, otherwise from a synthetic one.
void addCopperFilter(calc::Request &request);

} // namespace bench
