#pragma once

#include <filesystem>
#include <memory>

#include "calcstate.h"
#include "spectrumcalc.h"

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

    /// A context that reads the tables and writes the result file as the window does.
    calc::CalcContext context() const;

private:
    Workspace();

    std::filesystem::path m_temporary;
    std::filesystem::path m_dataDir;
    bool m_shipped = false;
};

/// A fresh calculation state with the inputs of `load` for a channel width, as the draw command
/// leaves it before calling the calculation (2.5 mm inherent aluminium, 12 degrees).
std::unique_ptr<calc::CalcState> newState(Load load, calc::ChannelWidth width);

/// Adds a material filter as the material filter dialog would: 0.1 mm of copper from the shipped
/// material file when it is there, otherwise from synthetic coefficients.
void addCopperFilter(calc::CalcState &state);

/// Fills the four attenuation arrays from the workspace tables (stage 1 of a calculation).
void loadTables(calc::CalcState &state);

} // namespace bench
