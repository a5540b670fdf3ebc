/*
 * Checks cli::requestOf, which turns parsed cli::Options and the material files already read into
 * a calc::Request, without running the command. One test compares the numbers and modes of the
 * request field by field. The other checks that filters land on the grid of the chosen width, and
 * that the coefficients the calculation lays from them equal those calc::addMaterialFilter sets on
 * a CalcState, one filter after another.
 */
#include <array>
#include <memory>

#include <QTemporaryDir>
#include <QTest>

#include "batch.h"
#include "calculation.h"
#include "clirun.h"
#include "inputs.h"
#include "tempfolder.h"

// Needed so that both types can travel through QTest data columns.
Q_DECLARE_METATYPE(cli::Options)
Q_DECLARE_METATYPE(calc::Request)

namespace {

/// Whether two requests hold the same numbers and modes, bit for bit, and as many filters.
bool sameRequest(const calc::Request &a, const calc::Request &b)
{
    // Doubles are compared with ==, so a unit conversion that rounds differently fails. Filters
    // are compared only by count here, and their contents by the second test.
    return a.kv == b.kv && a.angleDeg == b.angleDeg && a.inherentAlMm == b.inherentAlMm &&
           a.addedAlMm == b.addedAlMm && a.addedCuMm == b.addedCuMm && a.waveform == b.waveform &&
           a.width == b.width && a.filters.size() == b.filters.size();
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
    QTest::addColumn<calc::Request>("expected");

    QTest::addRow("defaults are the main window's") << cli::Options{} << calc::Request{};

    cli::Options every;
    every.kv = 80;
    every.angle = 17;
    every.inherentMm = 1.5;
    every.alMm = 2;
    every.cuMm = 0.3;
    every.waveform = calc::Waveform::SinglePhase;
    every.width = calc::ChannelWidth::Fine;
    // The quantity has no field in a request, so setting it must leave the request unchanged.
    every.quantity = calc::Quantity::Exposure;
    calc::Request everyRequest;
    everyRequest.kv = 80;
    everyRequest.angleDeg = 17;
    everyRequest.inherentAlMm = 1.5;
    everyRequest.addedAlMm = 2;
    everyRequest.addedCuMm = 0.3;
    everyRequest.waveform = calc::Waveform::SinglePhase;
    everyRequest.width = calc::ChannelWidth::Fine;
    QTest::addRow("every option off its default, in mm") << every << everyRequest;

    cli::Options target;
    target.alMm = 1;
    // The expected added aluminium is 1 + 0.75 = 1.75 mm: targetAlMm is added to --al.
    // targetHvl1Mm and the quantity leave no field of their own in the request.
    target.targetHvl1Mm = 4;
    target.targetAlMm = 0.75;
    target.width = calc::ChannelWidth::Coarse;
    target.quantity = calc::Quantity::EnergyFluence;
    target.waveform = calc::Waveform::ThreePhase12Peak;
    calc::Request targetRequest;
    targetRequest.addedAlMm = 1.75;
    targetRequest.width = calc::ChannelWidth::Coarse;
    targetRequest.waveform = calc::Waveform::ThreePhase12Peak;
    QTest::addRow("aluminium found for a target added to --al") << target << targetRequest;
}

void TestInputsOf::numbersAndModes()
{
    QFETCH(cli::Options, options);
    QFETCH(calc::Request, expected);
    // No material files are given. None is needed, because these options name no filter.
    QVERIFY(sameRequest(cli::requestOf(options, {}), expected));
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
    // Bare names. requestOf must find them under the --data-dir folder, which is the key of the
    // map passed below.
    o.filters = {{"Sn.ele", 0.1, {}}, {"Sn.ele", 0.25, {}}};
    const calc::Request request = cli::requestOf(o, {{folder / "Sn.ele", tin}});
    QCOMPARE(request.filters.size(), std::size_t(2));
    QCOMPARE(request.filters[0].gridWidth, width);
    QCOMPARE(request.filters[1].gridWidth, width);
    QCOMPARE(request.filters[0].mm, 0.1);
    QCOMPARE(request.filters[1].mm, 0.25);
    QCOMPARE(request.filters[1].material.title, tin.title);

    // The coefficients the calculation lays from them are those the window sets, one filter
    // after another on a state of the width.
    auto state = std::make_unique<calc::CalcState>();
    // The width must be set before the filters are added, so their coefficients are laid on its
    // grid.
    state->ChannelWidthMode = width;
    calc::addMaterialFilter(*state, tin, 0.1);
    calc::addMaterialFilter(*state, tin, 0.25);
    // Slot 0 stays unused. Filter k of the request goes to slot k+1, matching FilterMu and
    // FilterThickness.
    std::array<calc::ChannelArray, calc::kMaxFilters + 1> mu{};
    for (std::size_t k = 0; k < request.filters.size(); ++k) {
        const calc::FilterRequest &f = request.filters[k];
        calc::interpolateFilterCoefficients(f.material, f.gridWidth, mu[k + 1]);
        // The request holds millimetres. The state holds the thickness in centimetres.
        QCOMPARE(calc::cmFromMm(f.mm), state->FilterThickness[k + 1]);
    }
    // A positive mid-grid coefficient shows that the arrays compared next are not merely equal
    // because both are zero.
    QVERIFY(mu[1][static_cast<std::size_t>(calc::channelCount(width) / 2)] > 0);
    QVERIFY(mu == state->FilterMu);
}

QTEST_MAIN(TestInputsOf)
#include "test_inputsof.moc"
