#include <memory>

#include <QTemporaryDir>
#include <QTest>

#include "batch.h"
#include "clirun.h"
#include "inputs.h"
#include "tempfolder.h"

Q_DECLARE_METATYPE(cli::Options)
Q_DECLARE_METATYPE(calc::Inputs)

namespace {

/// The inputs of a condition by way of `cli::requestOf`.
calc::Inputs inputsOf(const cli::Options &o, const cli::MaterialFiles &materials)
{
    return calc::inputsOf(cli::requestOf(o, materials), o.quantity);
}

/// Whether two inputs hold the same numbers, modes and material filters, bit for bit.
bool sameInputs(const calc::Inputs &a, const calc::Inputs &b)
{
    return a.tubeVoltage == b.tubeVoltage && a.targetAngle == b.targetAngle &&
           a.inherentFilterAlMm == b.inherentFilterAlMm && a.addedFilterAlMm == b.addedFilterAlMm &&
           a.addedFilterCuMm == b.addedFilterCuMm && a.waveform == b.waveform &&
           a.width == b.width && a.quantity == b.quantity && a.filters.count == b.filters.count &&
           a.filters.mu == b.filters.mu && a.filters.thicknessCm == b.filters.thicknessCm;
}

} // namespace

/// `cli::requestOf`: the one place where a condition of the command line becomes a
/// `calc::Request`.
class TestInputsOf final : public QObject
{
    Q_OBJECT

private slots:
    void numbersAndModes_data();
    void numbersAndModes();
    void filtersOnTheGridOfTheWidth_data();
    void filtersOnTheGridOfTheWidth();
};

void TestInputsOf::numbersAndModes_data()
{
    QTest::addColumn<cli::Options>("options");
    QTest::addColumn<calc::Inputs>("expected");

    QTest::addRow("defaults are the main window's") << cli::Options{} << calc::Inputs{};

    cli::Options every;
    every.kv = 80;
    every.angle = 17;
    every.inherentMm = 1.5;
    every.alMm = 2;
    every.cuMm = 0.3;
    every.waveform = calc::Waveform::SinglePhase;
    every.width = calc::ChannelWidth::Fine;
    every.quantity = calc::Quantity::Exposure;
    calc::Inputs everyInputs;
    everyInputs.tubeVoltage = 80;
    everyInputs.targetAngle = 17;
    everyInputs.inherentFilterAlMm = 1.5;
    everyInputs.addedFilterAlMm = 2;
    everyInputs.addedFilterCuMm = 0.3;
    everyInputs.waveform = calc::Waveform::SinglePhase;
    everyInputs.width = calc::ChannelWidth::Fine;
    everyInputs.quantity = calc::Quantity::Exposure;
    QTest::addRow("every option off its default, in mm") << every << everyInputs;

    cli::Options target;
    target.alMm = 1;
    target.targetHvl1Mm = 4;
    target.targetAlMm = 0.75;
    target.width = calc::ChannelWidth::Coarse;
    target.quantity = calc::Quantity::EnergyFluence;
    target.waveform = calc::Waveform::ThreePhase12Peak;
    calc::Inputs targetInputs;
    targetInputs.addedFilterAlMm = 1.75;
    targetInputs.width = calc::ChannelWidth::Coarse;
    targetInputs.quantity = calc::Quantity::EnergyFluence;
    targetInputs.waveform = calc::Waveform::ThreePhase12Peak;
    QTest::addRow("aluminium found for a target added to --al") << target << targetInputs;
}

void TestInputsOf::numbersAndModes()
{
    QFETCH(cli::Options, options);
    QFETCH(calc::Inputs, expected);
    QVERIFY(sameInputs(inputsOf(options, {}), expected));
}

void TestInputsOf::filtersOnTheGridOfTheWidth_data()
{
    QTest::addColumn<calc::ChannelWidth>("width");
    QTest::addRow("0.2 keV") << calc::ChannelWidth::Fine;
    QTest::addRow("0.5 keV") << calc::ChannelWidth::Medium;
    QTest::addRow("1.0 keV") << calc::ChannelWidth::Coarse;
}

void TestInputsOf::filtersOnTheGridOfTheWidth()
{
    QFETCH(calc::ChannelWidth, width);
    QTemporaryDir dir;
    const std::filesystem::path folder = testsupport::folderOf(dir);
    testsupport::writeText(folder / "Sn.ele", testsupport::kTinMaterial);
    const calc::MaterialFile tin = calc::readMaterialFile(folder / "Sn.ele");

    // Two filters by bare name, found in the --data-dir folder.
    cli::Options o;
    o.width = width;
    o.dataDir = folder;
    o.filters = {{"Sn.ele", 0.1, {}}, {"Sn.ele", 0.25, {}}};
    const calc::Request request = cli::requestOf(o, {{folder / "Sn.ele", tin}});
    QCOMPARE(request.filters.size(), std::size_t(2));
    QCOMPARE(request.filters[0].gridWidth, width);
    const calc::Inputs inputs = calc::inputsOf(request, o.quantity);

    // As the window sets them, one after another on a state of the width.
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = width;
    calc::addMaterialFilter(*state, tin, 0.1);
    calc::addMaterialFilter(*state, tin, 0.25);
    calc::Inputs expected;
    expected.width = width;
    expected.filters = calc::materialFiltersOf(*state);

    QCOMPARE(inputs.filters.count, 2);
    QVERIFY(inputs.filters.mu[1][calc::channelCount(width) / 2] > 0);
    QVERIFY(sameInputs(inputs, expected));
}

QTEST_MAIN(TestInputsOf)
#include "test_inputsof.moc"
