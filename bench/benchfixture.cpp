/*
 * Gives the benchmarks one process-wide workspace and builds their inputs. The first call to
 * instance() creates a temporary folder and picks the table folder: the shipped one when both
 * tables are there, otherwise synthetic tables written into the temporary folder. The destructor
 * removes that folder at exit. newRequest and newState turn a Load into 100 kV constant potential
 * or 150 kV single-phase, and addCopperFilter appends a copper filter to a request.
 */
#include "benchfixture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "attenuationtable.h"
#include "materialfile.h"
#include "tablefixture.h"

namespace bench {

namespace {

bool hasShippedTables(const std::filesystem::path &dir)
{
    // Both tables must be present; with only one of them, synthetic tables are used for both
    // widths.
    return std::filesystem::exists(dir / "MUs02.dat") && std::filesystem::exists(dir / "MUs05.dat");
}

} // namespace

Workspace &Workspace::instance()
{
    static Workspace workspace;
    return workspace;
}

Workspace::Workspace()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrane-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the path of the folder it
    // created.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("kestrane-bench: cannot create a temporary folder");
        std::exit(1);
    }
    m_temporary = pattern;
    const std::filesystem::path shipped(KESTRANE_DATA_DIR);
    m_shipped = hasShippedTables(shipped);
    if (m_shipped) {
        m_dataDir = shipped;
    } else {
        testsupport::writeSyntheticTables(m_temporary);
        m_dataDir = m_temporary;
    }
}

Workspace::~Workspace()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing at exit if removal fails.
    std::filesystem::remove_all(m_temporary, ignored);
}

calc::Request newRequest(Load load, calc::ChannelWidth width)
{
    calc::Request request;
    request.kv = load == Load::Typical ? 100 : 150;
    request.waveform =
        load == Load::Typical ? calc::Waveform::ConstantPotential : calc::Waveform::SinglePhase;
    request.width = width;
    return request;
}

std::unique_ptr<calc::CalcState> newState(Load load, calc::ChannelWidth width)
{
    auto state = std::make_unique<calc::CalcState>();
    state->TubeVoltage = load == Load::Typical ? 100 : 150;
    state->RectifierMode =
        load == Load::Typical ? calc::Waveform::ConstantPotential : calc::Waveform::SinglePhase;
    state->TargetAngle = 12;
    state->InherentFilterAl = 2.5 * 0.1;
    state->ChannelWidthMode = width;
    state->QuantityMode = calc::Quantity::PhotonFluence;
    return state;
}

void addCopperFilter(calc::Request &request)
{
    const std::filesystem::path file = std::filesystem::path(KESTRANE_DATA_DIR) / "Cu.ele";
    calc::MaterialFile copper;
    if (std::filesystem::exists(file)) {
        copper = calc::readMaterialFile(file);
    } else {
        // The synthetic coefficients from 1 to 150 keV as a material of density 1.
        copper.title = "synthetic copper";
        copper.density = 1;
        // kev runs to 151, so the last energy is 0.151, above the 0.15 that accepted material
        // files must reach.
        for (int kev = 1; kev <= 151; ++kev) {
            copper.records.push_back({0.001 * kev, 0, 0, testsupport::syntheticMu(4, kev)});
        }
    }
    request.filters.push_back({copper, 0.1, request.width});
}

} // namespace bench
