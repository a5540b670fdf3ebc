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
    std::filesystem::remove_all(m_temporary, ignored);
}

calc::CalcContext Workspace::context() const
{
    calc::CalcContext context;
    context.dataDir = m_dataDir;
    context.resultFile = m_temporary / "B_SPCTL.temp";
    return context;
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

void addCopperFilter(calc::CalcState &state)
{
    const std::filesystem::path file = std::filesystem::path(KESTRANE_DATA_DIR) / "Cu.ele";
    if (std::filesystem::exists(file)) {
        calc::addMaterialFilter(state, calc::readMaterialFile(file), 0.1);
        return;
    }
    const double w = calc::channelWidth(state.ChannelWidthMode);
    for (int i = 1; i <= calc::kMaxChannel; ++i) {
        state.FilterMu[1][static_cast<std::size_t>(i)] = testsupport::syntheticMu(4, i * w);
    }
    state.FilterThickness[1] = 0.1 * 0.1;
    state.ExtraFilterCount = 1;
}

void loadTables(calc::CalcState &state)
{
    const calc::TableLayout layout = calc::tableLayout(state.ChannelWidthMode);
    const auto columns =
        calc::readAttenuationTable(Workspace::instance().dataDir() / layout.fileName, layout);
    calc::storeAttenuationTable(state, columns, layout.records);
}

} // namespace bench
