#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "calcrecordsteps.h"
#include "layersolver.h"
#include "optionalcompare.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"
#include "tubeoutputrecord.h"

using testsupport::closeRelative;
using testsupport::mismatch;

namespace {

/// How far the fast solver may move a figure from the reference solver's.
constexpr double kTolerance = 1e-12;

/// The shipped tables when they are there, otherwise synthetic ones in a temporary folder.
class TableSource final
{
public:
    TableSource()
    {
        const std::filesystem::path shipped(KESTRANE_DATA_DIR);
        if (std::filesystem::exists(shipped / "MUs02.dat") &&
            std::filesystem::exists(shipped / "MUs05.dat")) {
            m_folder = shipped;
        } else {
            testsupport::writeSyntheticTables(testsupport::folderOf(m_dir));
            m_folder = testsupport::folderOf(m_dir);
        }
    }

    const std::filesystem::path &folder() const { return m_folder; }

private:
    QTemporaryDir m_dir;
    std::filesystem::path m_folder;
};

const TableSource &tables()
{
    static const TableSource source;
    return source;
}

/// The filtrations of the spectra table.
enum class Filters
{
    None,       ///< no filter at all: the softest beam, most weight at low energies
    Inherent,   ///< 2.5 mm aluminium, the window's default
    ThickAl,    ///< 2.5 + 20 mm aluminium: a hard, nearly monochromatic beam
    Copper,     ///< 2.5 mm aluminium and 0.5 mm copper
    ThreeEdges, ///< 2.5 mm aluminium and three material filters with absorption edges
};

/// The tube output of one spectrum (the calculation's stages 1 to 3) in a state of its own. The
/// rows of the spectra table run through the filtrations innermost, so the last one is kept.
const calc::CalcState &tubeOutput(calc::ChannelWidth width, calc::Waveform waveform, double kv)
{
    static std::unique_ptr<calc::CalcState> last;
    if (!last || last->ChannelWidthMode != width || last->RectifierMode != waveform ||
        last->TubeVoltage != kv) {
        last = std::make_unique<calc::CalcState>();
        last->TubeVoltage = kv;
        last->TargetAngle = 12;
        last->ChannelWidthMode = width;
        last->RectifierMode = waveform;
        last->QuantityMode = calc::Quantity::PhotonFluence;
        const calc::TableLayout layout = calc::tableLayout(width);
        calc::storeAttenuationTable(
            *last, calc::readAttenuationTable(tables().folder() / layout.fileName, layout),
            layout.records);
        testsupport::tubeOutputOnRecord(*last, calc::targetCotangent(last->TargetAngle), width,
                                        testsupport::TubeSums::Fast);
    }
    return *last;
}

/// The photon fluence of one spectrum (stage 4 on the tube output) in a state of its own.
std::unique_ptr<calc::CalcState> fluence(calc::ChannelWidth width, calc::Waveform waveform,
                                         double kv, Filters filters)
{
    auto s = std::make_unique<calc::CalcState>(tubeOutput(width, waveform, kv));
    s->InherentFilterAl = filters == Filters::None ? 0 : 0.25;
    s->AddedFilterAl = filters == Filters::ThickAl ? 2.0 : 0;
    s->AddedFilterCu = filters == Filters::Copper ? 0.05 : 0;
    if (filters == Filters::ThreeEdges) {
        // Smooth coefficients with one absorption edge each, as a material file gives them.
        const double edges[] = {0, 33.2, 50.2, 88.0};
        const double thickness[] = {0, 0.05, 0.02, 0.01};
        for (int k = 1; k <= 3; ++k) {
            for (int i = 1; i <= calc::kMaxChannel; ++i) {
                const double e = i * calc::channelWidth(width);
                s->FilterMu[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
                    (e < edges[k] ? 1.0 : 6.0) * 3.0e3 * std::pow(e, -2.7) + 0.2;
            }
            s->FilterThickness[static_cast<std::size_t>(k)] = thickness[k];
        }
        s->ExtraFilterCount = 3;
    }
    testsupport::applyFiltration(*s, width);
    return s;
}

/// One figure of the beam quality that the layer solver forms.
struct Figure
{
    const char *name;
    std::optional<double> calc::BeamQuality::*member;
};

const Figure kLayerFigures[] = {
    {"HVL1 Al", &calc::BeamQuality::hvl1AlMm},
    {"HVL2 Al", &calc::BeamQuality::hvl2AlMm},
    {"homogeneity Al", &calc::BeamQuality::homogeneityAl},
    {"HVL1 Cu", &calc::BeamQuality::hvl1CuMm},
    {"HVL2 Cu", &calc::BeamQuality::hvl2CuMm},
    {"homogeneity Cu", &calc::BeamQuality::homogeneityCu},
    {"effective energy", &calc::BeamQuality::effectiveEnergyKeV},
};

/// A solver to hold against the reference: the one `beamQuality` uses, or one instruction set.
struct Candidate
{
    QByteArray name;
    calc::LayerSolverOptions options;
};

std::vector<Candidate> candidates()
{
    std::vector<Candidate> list{{"default", calc::LayerSolverOptions{}}};
    for (calc::SimdLevel level : calc::supportedSimdLevels()) {
        list.push_back({calc::simdLevelName(level), calc::LayerSolverOptions{false, level}});
    }
    return list;
}

/// Weights and coefficients of the solver's own table, per cm.
struct Mixture
{
    std::vector<double> weight;
    std::vector<double> mu;
};

} // namespace

Q_DECLARE_METATYPE(Filters)
Q_DECLARE_METATYPE(Mixture)

class TestLayerSolver final : public QObject
{
    Q_OBJECT

private slots:
    void spectraMatchTheReference_data();
    void spectraMatchTheReference();
    void mixturesMatchTheReference_data();
    void mixturesMatchTheReference();
    void publicCallIsTheDefaultSolver();
};

void TestLayerSolver::spectraMatchTheReference_data()
{
    QTest::addColumn<calc::ChannelWidth>("width");
    QTest::addColumn<calc::Waveform>("waveform");
    QTest::addColumn<double>("kv");
    QTest::addColumn<Filters>("filters");

    const struct
    {
        calc::ChannelWidth width;
        const char *name;
    } widths[] = {{calc::ChannelWidth::Fine, "0.2 keV"},
                  {calc::ChannelWidth::Medium, "0.5 keV"},
                  {calc::ChannelWidth::Coarse, "1.0 keV"}};

    const struct
    {
        calc::Waveform waveform;
        const char *name;
    } waveforms[] = {{calc::Waveform::ConstantPotential, "constant potential"},
                     {calc::Waveform::ThreePhase12Peak, "three-phase"},
                     {calc::Waveform::SinglePhase, "single-phase"}};

    const struct
    {
        Filters filters;
        const char *name;
    } filtrations[] = {{Filters::None, "unfiltered"},
                       {Filters::Inherent, "2.5 mm Al"},
                       {Filters::ThickAl, "22.5 mm Al"},
                       {Filters::Copper, "0.5 mm Cu"},
                       {Filters::ThreeEdges, "three edged filters"}};

    // The lowest and highest voltage, the K edge of tungsten (69.5 keV) just below and above,
    // and voltages off the channel grid.
    const double voltages[] = {30, 41.3, 69.4, 70.1, 100, 127.7, 150};
    for (const auto &w : widths) {
        for (const auto &f : waveforms) {
            for (double kv : voltages) {
                for (const auto &m : filtrations) {
                    QTest::addRow("%s, %s, %g kV, %s", w.name, f.name, kv, m.name)
                        << w.width << f.waveform << kv << m.filters;
                }
            }
        }
    }
}

void TestLayerSolver::spectraMatchTheReference()
{
    QFETCH(calc::ChannelWidth, width);
    QFETCH(calc::Waveform, waveform);
    QFETCH(double, kv);
    QFETCH(Filters, filters);
    const auto s = fluence(width, waveform, kv, filters);
    const auto solve = [&](const calc::LayerSolverOptions &options) {
        return calc::beamQualityWith(s->Spectrum, s->MuAluminium, s->MuCopper, s->MuEnAir,
                                     calc::channelCount(width), calc::channelWidth(width), options);
    };
    const calc::SolvedBeamQuality reference = solve({true, calc::SimdLevel::Portable});
    QVERIFY(reference.quality.hvl1AlMm.has_value());
    QVERIFY(reference.quality.hvl2CuMm.has_value());
    for (const Candidate &candidate : candidates()) {
        const calc::SolvedBeamQuality fast = solve(candidate.options);
        for (const Figure &figure : kLayerFigures) {
            const std::optional<double> &value = fast.quality.*figure.member;
            const std::optional<double> &expected = reference.quality.*figure.member;
            QVERIFY2(closeRelative(value, expected, kTolerance),
                     candidate.name + ": " + mismatch(figure.name, value, expected));
        }
        // The means do not go through the solver: they stay bit for bit.
        QCOMPARE(fast.quality.meanEnergyKeV, reference.quality.meanEnergyKeV);
        QCOMPARE(fast.quality.kermaMeanEnergyKeV, reference.quality.kermaMeanEnergyKeV);
        // The better start and the curvature of the model save passes over the channels.
        QVERIFY2(fast.evaluations < reference.evaluations,
                 candidate.name + ": " + QByteArray::number(fast.evaluations) +
                     " passes, the "
                     "reference " +
                     QByteArray::number(reference.evaluations));
    }
}

void TestLayerSolver::mixturesMatchTheReference_data()
{
    QTest::addColumn<Mixture>("mixture");
    QTest::addColumn<bool>("half");
    QTest::addColumn<bool>("quarter");

    QTest::newRow("one line: T = exp(-mu t)") << Mixture{{1.0}, {3.7}} << true << true;
    QTest::newRow("two lines, mu 2:1") << Mixture{{0.5, 0.5}, {10, 5}} << true << true;
    QTest::newRow("two lines four decades apart, most weight on the soft one")
        << Mixture{{0.7, 0.3}, {1.0e4, 1.0}} << true << true;
    QTest::newRow("a hard line carrying just over the half")
        << Mixture{{0.49, 0.51}, {800, 0.02}} << true << true;
    QTest::newRow("unabsorbed weight just under the quarter")
        << Mixture{{0.76, 0.24}, {2.0, 0}} << true << true;
    QTest::newRow("unabsorbed weight a third: no quarter")
        << Mixture{{2.0 / 3, 1.0 / 3}, {2.0, 0}} << true << false;
    QTest::newRow("unabsorbed weight a half: no layer")
        << Mixture{{0.5, 0.5}, {2.0, 0}} << false << false;
    QTest::newRow("nothing absorbs: no layer") << Mixture{{0.25, 0.75}, {0, 0}} << false << false;
    QTest::newRow("no channel with weight") << Mixture{{}, {}} << false << false;
    QTest::newRow("tiny weights beside a line")
        << Mixture{{1e-300, 1 - 2e-300, 1e-300}, {1e5, 0.3, 1e-5}} << true << true;

    // A falling coefficient over 1000 channels with a smooth weight, not a multiple of any lane
    // count: the sums' tail of every instruction set.
    Mixture smooth;
    double total = 0;
    for (int j = 1; j <= 1003; ++j) {
        const double e = 0.15 * j;
        smooth.weight.push_back(std::exp(-std::pow(e - 60, 2) / 800));
        smooth.mu.push_back(2.7 * (400 * std::pow(e, -2.9) + 0.15));
        total += smooth.weight.back();
    }
    for (double &w : smooth.weight) {
        w /= total;
    }
    QTest::newRow("1003 channels of a smooth spectrum") << smooth << true << true;
}

void TestLayerSolver::mixturesMatchTheReference()
{
    QFETCH(Mixture, mixture);
    QFETCH(bool, half);
    QFETCH(bool, quarter);
    const calc::LayerThicknesses reference = calc::solveLayersReference(mixture.weight, mixture.mu);
    QCOMPARE(reference.halfCm.has_value(), half);
    QCOMPARE(reference.quarterCm.has_value(), quarter);
    for (calc::SimdLevel level : calc::supportedSimdLevels()) {
        const calc::LayerThicknesses fast = calc::solveLayers(mixture.weight, mixture.mu, level);
        const QByteArray name = calc::simdLevelName(level);
        QVERIFY2(closeRelative(fast.halfCm, reference.halfCm, kTolerance),
                 name + ": " + mismatch("half", fast.halfCm, reference.halfCm));
        QVERIFY2(closeRelative(fast.quarterCm, reference.quarterCm, kTolerance),
                 name + ": " + mismatch("quarter", fast.quarterCm, reference.quarterCm));
        QVERIFY(fast.evaluations <= reference.evaluations);
    }
}

void TestLayerSolver::publicCallIsTheDefaultSolver()
{
    const auto s = fluence(calc::ChannelWidth::Medium, calc::Waveform::ConstantPotential, 100,
                           Filters::Inherent);
    const calc::BeamQuality shown =
        testsupport::beamQuality(s->Spectrum, *s, calc::ChannelWidth::Medium);
    const calc::BeamQuality fast =
        calc::beamQualityWith(s->Spectrum, s->MuAluminium, s->MuCopper, s->MuEnAir, 300, 0.5,
                              {false, calc::bestSimdLevel()})
            .quality;
    for (const Figure &figure : kLayerFigures) {
        QCOMPARE(shown.*figure.member, fast.*figure.member);
    }
}

QTEST_APPLESS_MAIN(TestLayerSolver)
#include "test_layersolver.moc"
