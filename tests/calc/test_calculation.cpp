/*
 * Tests the request-based calculation API: `Request` and its check, shared `Tables`,
 * `computeSpectrum`, the split into `computeTubeOutput` and `filterTubeOutput`, the quantity
 * conversions, beam quality and the aluminium search for a first HVL. `initTestCase` writes the
 * synthetic tables once into `m_dir`, and most tests load them from `m_folder`. Results are
 * compared exactly, with `sameSpectrum` or array equality, against `stagedOnARecord`, which runs
 * the same stages one by one on a `CalcState` through the `testsupport` helpers. Other tests check
 * that refusals map to the right `Refusal`, field and filter index, and that tables of another
 * width or layout are refused. One test checks that four threads sharing one `Tables` reproduce
 * the sequential spectra.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "calcerror.h"
#include "calcrecordsteps.h"
#include "calculation.h"
#include "inputs.h"
#include "resultfile.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"
#include "tubeoutputrecord.h"

// These four types become QTest data columns for the `_data` slots.
Q_DECLARE_METATYPE(calc::Request)
Q_DECLARE_METATYPE(calc::Refusal)
Q_DECLARE_METATYPE(calc::RequestField)
Q_DECLARE_METATYPE(calc::ChannelWidth)

namespace {

/// A material file with a smooth made-up coefficient, 20 records from 1 keV to 200 keV.
calc::MaterialFile madeUpMaterial()
{
    // Energies are spaced evenly on a log scale: k = 0 gives 0.001 MeV (1 keV) and k = 19 gives
    // 0.001 × 200 = 0.2 MeV (200 keV); the fourth value falls as the energy to the power -2.7.
    calc::MaterialFile m;
    m.title = "made-up filter";
    m.density = 7.3;
    for (int k = 0; k < 20; ++k) {
        const double mev = 0.001 * std::pow(200.0, k / 19.0);
        m.records.push_back({mev, 0.01, 0.1, 2e-4 * std::pow(mev, -2.7)});
    }
    return m;
}

/// Whether two spectra are the same bit for bit over every channel.
bool sameSpectrum(const calc::Spectrum &a, const calc::Spectrum &b)
{
    // Uses exact `==` on every double and array, so a difference in the last bit fails; a NaN
    // anywhere would also make two otherwise identical spectra unequal.
    return a.width == b.width && a.kv == b.kv && a.maximum == b.maximum && a.fluence == b.fluence &&
           a.stepSpectrum == b.stepSpectrum;
}

/// The calculation of `request` staged on a record of its own, as the window's procedure ran it
/// before the calculation was one call: the table's columns laid in, the material filters each
/// set on its grid, the tube output, the filtration and its maximum (`fluence` receives the photon
/// fluence), then the quantity conversion.
std::unique_ptr<calc::CalcState> stagedOnARecord(const calc::Request &request,
                                                 calc::Quantity quantity,
                                                 const calc::Tables &tables,
                                                 calc::ChannelArray &fluence)
{
    auto s = std::make_unique<calc::CalcState>();
    s->TubeVoltage = request.kv;
    s->TargetAngle = request.angleDeg;
    s->InherentFilterAl = calc::cmFromMm(request.inherentAlMm);
    s->AddedFilterAl = calc::cmFromMm(request.addedAlMm);
    s->AddedFilterCu = calc::cmFromMm(request.addedCuMm);
    s->RectifierMode = request.waveform;
    s->QuantityMode = quantity;
    // Each filter is added while the record's width is set to that filter's own grid, which is how
    // the "another width's grid" row can differ from the request width.
    for (const calc::FilterRequest &f : request.filters) {
        s->ChannelWidthMode = f.gridWidth;
        calc::addMaterialFilter(*s, f.material, f.mm);
    }
    const calc::ChannelWidth width = request.width;
    // The request's width is restored after the filters, before the table and every later stage.
    s->ChannelWidthMode = width;
    calc::storeAttenuationTable(*s, tables.columns, calc::tableLayout(width).records);
    // The tube output on the record takes the cotangent of the angle and the `Fast` sums.
    testsupport::tubeOutputOnRecord(*s, calc::targetCotangent(request.angleDeg), width,
                                    testsupport::TubeSums::Fast);
    testsupport::applyFiltration(*s, width);
    s->SpectrumMax = testsupport::spectrumMaximum(*s, width);
    // Copied before `convertQuantity`, which leaves the chosen quantity in `Spectrum`, so the
    // photon fluence can still be compared with `spectrum.fluence`.
    fluence = s->Spectrum;
    testsupport::convertQuantity(*s, width);
    return s;
}

} // namespace

/// The calculation as one call: the request, its check, shared tables, the split of the tube
/// output from the filtration.
class TestCalculation final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsAreTheMainWindows();
    void equalsTheWindowsCalculation_data();
    void equalsTheWindowsCalculation();
    void refusals_data();
    void refusals();
    void refusedWithTheCalculationsKinds();
    void tablesOfAnotherWidthAreRefused();
    void tablesReadBeforehandGiveTheFilesResult_data();
    void tablesReadBeforehandGiveTheFilesResult();
    void tableOfAnotherLayoutIsRefused_data();
    void tableOfAnotherLayoutIsRefused();
    void oneTubeOutputFilteredMany();
    void sharedTablesOnFourThreads();
    void aluminiumForHvl1ReachesTheTarget();

private:
    // Lives as long as the test object, so the synthetic tables stay on disk for every test slot.
    QTemporaryDir m_dir;
    std::filesystem::path m_folder;
};

void TestCalculation::initTestCase()
{
    // Runs once before all tests; the slots below rely on `m_folder` holding the tables and never
    // delete from it.
    m_folder = testsupport::folderOf(m_dir);
    testsupport::writeSyntheticTables(m_folder);
}

void TestCalculation::defaultsAreTheMainWindows()
{
    // The defaults must match those of `calc::Inputs` checked in the other test file.
    const calc::Request request;
    QCOMPARE(request.kv, 100.0);
    QCOMPARE(request.angleDeg, 12.0);
    QCOMPARE(request.inherentAlMm, 2.5);
    QCOMPARE(request.addedAlMm, 0.0);
    QCOMPARE(request.addedCuMm, 0.0);
    QVERIFY(request.waveform == calc::Waveform::ConstantPotential);
    QVERIFY(request.width == calc::ChannelWidth::Medium);
    QVERIFY(request.filters.empty());
}

void TestCalculation::equalsTheWindowsCalculation_data()
{
    QTest::addColumn<calc::Request>("request");
    QTest::addRow("defaults") << calc::Request{};
    calc::Request fine;
    fine.kv = 120;
    fine.width = calc::ChannelWidth::Fine;
    fine.waveform = calc::Waveform::ThreePhase12Peak;
    fine.addedCuMm = 0.2;
    QTest::addRow("0.2 keV, 3-phase, copper") << fine;
    calc::Request coarse;
    coarse.kv = 65.5;
    coarse.angleDeg = 17;
    coarse.width = calc::ChannelWidth::Coarse;
    coarse.waveform = calc::Waveform::SinglePhase;
    coarse.inherentAlMm = 0;
    coarse.addedAlMm = 3;
    QTest::addRow("1.0 keV, single phase, no inherent") << coarse;
    calc::Request filters;
    filters.kv = 90;
    filters.filters = {{madeUpMaterial(), 0.1, calc::ChannelWidth::Medium},
                       {madeUpMaterial(), 0.05, calc::ChannelWidth::Medium}};
    QTest::addRow("two material filters") << filters;
    // The same two filters, still on the Medium grid, while the calculation itself uses the Fine
    // width.
    calc::Request otherGrid = filters;
    otherGrid.width = calc::ChannelWidth::Fine;
    QTest::addRow("filters set on another width's grid") << otherGrid;
}

void TestCalculation::equalsTheWindowsCalculation()
{
    QFETCH(calc::Request, request);
    const calc::Tables tables = calc::loadTables(request.width, m_folder);
    const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);

    // One spectrum is computed, then each quantity is checked against its own staged record.
    for (const calc::Quantity quantity :
         {calc::Quantity::PhotonFluence, calc::Quantity::Exposure, calc::Quantity::EnergyFluence}) {
        calc::ChannelArray fluence{};
        const auto state = stagedOnARecord(request, quantity, tables, fluence);
        QVERIFY(fluence == spectrum.fluence);
        QVERIFY(state->StepSpectrum == spectrum.stepSpectrum);
        // The conversion is applied to the finished spectrum, so one `Spectrum` serves all three
        // quantities.
        const calc::QuantityValues values = calc::quantityValues(spectrum, quantity, tables);
        QVERIFY(values.values == state->Spectrum);
        QCOMPARE(values.maximum, state->SpectrumMax);
        const std::vector<double> relative = calc::relativeValues(values, request.width);
        QCOMPARE(relative.size(), std::size_t(calc::channelCount(request.width)));
        // The relative values start one channel later than the record: index 10 pairs with record
        // channel 11 divided by the maximum.
        QCOMPARE(relative[10], state->Spectrum[11] / state->SpectrumMax);
    }
    const calc::BeamQuality q = calc::beamQuality(spectrum, tables);
    QVERIFY(q.hvl1AlMm.has_value());
}

void TestCalculation::refusals_data()
{
    QTest::addColumn<calc::Request>("request");
    QTest::addColumn<calc::Refusal>("refusal");
    QTest::addColumn<calc::RequestField>("field");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("text");

    // Builds a default request with one change, so each row breaks exactly one field.
    const auto with = [](auto change) {
        calc::Request r;
        change(r);
        return r;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString voltage = "the tube voltage must be from 30 to 150 kV";
    const QString negative = "a thickness must be 0 mm or more";
    // 29.99 and 150.01 lie just outside the inclusive 30 to 150 kV range; a NaN fails every
    // comparison and is refused the same way.
    QTest::addRow("29.99 kV is below the range")
        << with([](calc::Request &r) { r.kv = 29.99; }) << calc::Refusal::VoltageRange
        << calc::RequestField::Kv << 0 << voltage;
    QTest::addRow("150.01 kV is above it")
        << with([](calc::Request &r) { r.kv = 150.01; }) << calc::Refusal::VoltageRange
        << calc::RequestField::Kv << 0 << voltage;
    QTest::addRow("a NaN voltage is outside it")
        << with([&](calc::Request &r) { r.kv = nan; }) << calc::Refusal::VoltageRange
        << calc::RequestField::Kv << 0 << voltage;
    // Four default filters exceed the limit of three; the filter index stays 0 because the fault
    // is the count, not one filter.
    QTest::addRow("four filters") << with([](calc::Request &r) { r.filters.resize(4); })
                                  << calc::Refusal::TooManyFilters << calc::RequestField::Filters
                                  << 0 << "at most three material filters can be set";
    QTest::addRow("an infinite angle")
        << with([&](calc::Request &r) { r.angleDeg = inf; }) << calc::Refusal::NotFinite
        << calc::RequestField::Angle << 0 << "the target angle is not a finite number";
    QTest::addRow("a NaN copper thickness")
        << with([&](calc::Request &r) { r.addedCuMm = nan; }) << calc::Refusal::NotFinite
        << calc::RequestField::AddedCu << 0 << "the added copper filter is not a finite number";
    // The NaN sits in the second filter, and the expected index is 2, so filter indices count from
    // 1, with 0 meaning no particular filter.
    QTest::addRow("a NaN filter thickness") << with([&](calc::Request &r) {
        r.filters = {{madeUpMaterial(), 0.1, r.width}, {madeUpMaterial(), nan, r.width}};
    }) << calc::Refusal::NotFinite << calc::RequestField::FilterThickness
                                            << 2
                                            << "a material filter thickness is not a finite number";
    const QString angle =
        "the target angle must lie strictly between 0 and 90 degrees (its cotangent must be "
        "positive)";
    QTest::addRow("an angle of 0 degrees")
        << with([](calc::Request &r) { r.angleDeg = 0; }) << calc::Refusal::AngleRange
        << calc::RequestField::Angle << 0 << angle;
    QTest::addRow("an angle of 90 degrees")
        << with([](calc::Request &r) { r.angleDeg = 90; }) << calc::Refusal::AngleRange
        << calc::RequestField::Angle << 0 << angle;
    QTest::addRow("inherent -1 mm")
        << with([](calc::Request &r) { r.inherentAlMm = -1; }) << calc::Refusal::NegativeThickness
        << calc::RequestField::InherentAl << 0 << negative;
    QTest::addRow("aluminium -3 mm")
        << with([](calc::Request &r) { r.addedAlMm = -3; }) << calc::Refusal::NegativeThickness
        << calc::RequestField::AddedAl << 0 << negative;
    QTest::addRow("copper -0.1 mm")
        << with([](calc::Request &r) { r.addedCuMm = -0.1; }) << calc::Refusal::NegativeThickness
        << calc::RequestField::AddedCu << 0 << negative;
    // Two 0 mm filters pass, so only the third, at -2 mm, is reported, as index 3.
    QTest::addRow("the third filter -2 mm") << with([](calc::Request &r) {
        r.filters = {{madeUpMaterial(), 0, r.width},
                     {madeUpMaterial(), 0, r.width},
                     {madeUpMaterial(), -2, r.width}};
    }) << calc::Refusal::NegativeThickness << calc::RequestField::FilterThickness
                                            << 3 << negative;
}

void TestCalculation::refusals()
{
    QFETCH(calc::Request, request);
    QFETCH(calc::Refusal, refusal);
    QFETCH(calc::RequestField, field);
    QFETCH(int, filter);
    QFETCH(QString, text);
    // An empty optional means the request is accepted.
    const std::optional<calc::RequestProblem> problem = calc::checkRequest(request);
    QVERIFY(problem.has_value());
    QCOMPARE(problem->refusal, refusal);
    QCOMPARE(problem->field, field);
    QCOMPARE(problem->filter, filter);
    QCOMPARE(QString::fromStdString(calc::refusalText(*problem)), text);
}

void TestCalculation::refusedWithTheCalculationsKinds()
{
    const calc::Tables tables = calc::loadTables(calc::ChannelWidth::Medium, m_folder);
    // The defaults pass, and so do the edges: 30 kV is inside the range, 0 mm inherent is not
    // negative, and 89.999 degrees is below 90.
    QVERIFY(!calc::checkRequest(calc::Request{}).has_value());
    calc::Request zeroes;
    zeroes.kv = 30;
    zeroes.inherentAlMm = 0;
    zeroes.angleDeg = 89.999;
    QVERIFY(!calc::checkRequest(zeroes).has_value());
    calc::Request angle;
    angle.angleDeg = 90;
    // `computeSpectrum` refuses by itself without a prior `checkRequest`, mapping a 90-degree
    // angle to `BadAngle`, a negative thickness to `BadInput` and total absorption to
    // `AllFiltered`.
    try {
        calc::computeSpectrum(angle, tables);
        QFAIL("an angle of 90 degrees was computed");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::BadAngle);
    }
    calc::Request negative;
    negative.addedAlMm = -1;
    try {
        calc::computeSpectrum(negative, tables);
        QFAIL("a negative thickness was computed");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::BadInput);
    }
    calc::Request everything;
    // 1e6 mm is one kilometre of aluminium, enough to absorb every channel.
    everything.addedAlMm = 1e6;
    try {
        calc::computeSpectrum(everything, tables);
        QFAIL("a kilometre of aluminium left something");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::AllFiltered);
    }
}

void TestCalculation::tablesOfAnotherWidthAreRefused()
{
    const calc::Tables medium = calc::loadTables(calc::ChannelWidth::Medium, m_folder);
    calc::Request coarse;
    coarse.width = calc::ChannelWidth::Coarse;
    // Medium tables with a Coarse request are refused, and `tablesOf` refuses to label Medium
    // columns as Coarse.
    QVERIFY_THROWS_EXCEPTION(calc::CalcError, calc::computeSpectrum(coarse, medium));
    QVERIFY_THROWS_EXCEPTION(calc::CalcError,
                             calc::tablesOf(calc::ChannelWidth::Coarse, medium.columns));
    QCOMPARE(calc::tablesOf(calc::ChannelWidth::Medium, medium.columns).width,
             calc::ChannelWidth::Medium);
}

void TestCalculation::tablesReadBeforehandGiveTheFilesResult_data()
{
    QTest::addColumn<calc::Request>("request");
    calc::Request fine;
    fine.kv = 120;
    fine.width = calc::ChannelWidth::Fine;
    fine.waveform = calc::Waveform::SinglePhase;
    fine.addedAlMm = 1;
    QTest::addRow("0.2 keV") << fine;
    QTest::addRow("0.5 keV") << calc::Request{};
    calc::Request coarse;
    coarse.kv = 70;
    coarse.width = calc::ChannelWidth::Coarse;
    coarse.waveform = calc::Waveform::ThreePhase12Peak;
    coarse.addedAlMm = 2;
    QTest::addRow("1.0 keV, every second row") << coarse;
}

void TestCalculation::tablesReadBeforehandGiveTheFilesResult()
{
    QFETCH(calc::Request, request);
    // A folder of its own, because the table files are deleted below and `m_folder` must stay
    // intact for the other slots.
    QTemporaryDir dir;
    const std::filesystem::path folder = testsupport::folderOf(dir);
    testsupport::writeSyntheticTables(folder);
    const calc::Spectrum fromFile =
        calc::computeSpectrum(request, calc::loadTables(request.width, folder));

    const calc::TableLayout layout = calc::tableLayout(request.width);
    // Not const, so the columns can be moved into `tablesOf`.
    calc::AttenuationColumns columns = calc::readAttenuationTable(folder / layout.fileName, layout);
    // Without the files: the columns given are the only ones the calculation can take.
    std::filesystem::remove(folder / "MUs02.dat");
    std::filesystem::remove(folder / "MUs05.dat");
    const calc::Spectrum fromColumns =
        calc::computeSpectrum(request, calc::tablesOf(request.width, std::move(columns)));

    QVERIFY(fromColumns.maximum > 0);
    QVERIFY(sameSpectrum(fromColumns, fromFile));
    // The result file text must match as well as the spectrum.
    QCOMPARE(calc::resultFileText(fromColumns.fluence, fromColumns.maximum, request.width),
             calc::resultFileText(fromFile.fluence, fromFile.maximum, request.width));
}

void TestCalculation::tableOfAnotherLayoutIsRefused_data()
{
    QTest::addColumn<calc::ChannelWidth>("readFor");
    QTest::addColumn<calc::ChannelWidth>("calculated");
    QTest::addColumn<bool>("read");
    QTest::addRow("0.5 keV table for 0.2 keV")
        << calc::ChannelWidth::Medium << calc::ChannelWidth::Fine << true;
    QTest::addRow("0.2 keV table for 0.5 keV")
        << calc::ChannelWidth::Fine << calc::ChannelWidth::Medium << true;
    // Same file, another row step and count.
    QTest::addRow("1.0 keV table for 0.5 keV")
        << calc::ChannelWidth::Coarse << calc::ChannelWidth::Medium << true;
    QTest::addRow("0.5 keV table for 1.0 keV")
        << calc::ChannelWidth::Medium << calc::ChannelWidth::Coarse << true;
    QTest::addRow("columns never read")
        << calc::ChannelWidth::Medium << calc::ChannelWidth::Medium << false;
}

void TestCalculation::tableOfAnotherLayoutIsRefused()
{
    QFETCH(calc::ChannelWidth, readFor);
    QFETCH(calc::ChannelWidth, calculated);
    QFETCH(bool, read);
    const calc::TableLayout layout = calc::tableLayout(readFor);
    // Tables made by hand, so that neither `loadTables` nor `tablesOf` vouches for them.
    calc::Tables tables;
    // Claims the calculated width whatever the columns were read for, or holds empty columns when
    // `read` is false.
    tables.width = calculated;
    if (read) {
        tables.columns = calc::readAttenuationTable(m_folder / layout.fileName, layout);
    }
    calc::Request request;
    request.width = calculated;
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type in the braced list; each must throw `BadInput` with the layout message.
    for (const auto &attempt :
         {+[](const calc::Request &r, const calc::Tables &t) { calc::computeSpectrum(r, t); },
          +[](const calc::Request &r, const calc::Tables &t) { calc::computeTubeOutput(r, t); }}) {
        try {
            attempt(request, tables);
            QFAIL("a table of another layout was taken");
        } catch (const calc::CalcError &error) {
            QCOMPARE(error.kind(), calc::ErrorKind::BadInput);
            QVERIFY2(QString::fromStdString(error.detail()).contains(QStringLiteral("not read as")),
                     error.what());
        }
    }
    // `tablesOf` refuses the same columns too.
    QVERIFY_THROWS_EXCEPTION(calc::CalcError, calc::tablesOf(calculated, tables.columns));
}

void TestCalculation::oneTubeOutputFilteredMany()
{
    const calc::Tables tables = calc::loadTables(calc::ChannelWidth::Medium, m_folder);
    calc::Request request;
    request.kv = 85;
    // One unfiltered tube output at 85 kV, reused for all eight aluminium and copper pairs.
    const calc::TubeOutput output = calc::computeTubeOutput(request, tables);
    for (const double al : {0.0, 0.5, 2.0, 7.25}) {
        for (const double cu : {0.0, 0.1}) {
            calc::Request filtered = request;
            filtered.addedAlMm = al;
            filtered.addedCuMm = cu;
            // The material filter follows the aluminium, one tenth of it in mm: 7.25 gives 0.725.
            filtered.filters = {{madeUpMaterial(), al / 10, calc::ChannelWidth::Medium}};
            // Exact equality shows that `computeSpectrum` equals `filterTubeOutput` applied to
            // `computeTubeOutput`.
            QVERIFY(sameSpectrum(calc::filterTubeOutput(output, filtered, tables),
                                 calc::computeSpectrum(filtered, tables)));
        }
    }
}

void TestCalculation::sharedTablesOnFourThreads()
{
    const calc::Tables tables = calc::loadTables(calc::ChannelWidth::Fine, m_folder);
    std::vector<calc::Request> requests;
    // 24 requests: kV runs from 40 to 40 + 4.5 × 23 = 143.5, inside the range; the waveform cycles
    // through `kWaveforms` by k % 3; aluminium goes 0 to 1 mm in 0.25 mm steps; every fourth
    // request gets a filter of 0.02k mm, for example 0.4 mm at k = 20.
    for (int k = 0; k < 24; ++k) {
        calc::Request r;
        r.width = calc::ChannelWidth::Fine;
        r.kv = 40 + 4.5 * k;
        r.waveform = calc::kWaveforms[static_cast<std::size_t>(k % 3)];
        r.addedAlMm = 0.25 * (k % 5);
        if (k % 4 == 0) {
            r.filters = {{madeUpMaterial(), 0.02 * k, calc::ChannelWidth::Fine}};
        }
        requests.push_back(r);
    }
    std::vector<calc::Spectrum> sequential;
    // The reference results, computed one after another on this thread.
    for (const calc::Request &r : requests) {
        sequential.push_back(calc::computeSpectrum(r, tables));
    }
    // Sized in advance, so the threads only assign existing elements.
    std::vector<calc::Spectrum> parallel(requests.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Thread t takes k = t, t + 4, t + 8, and so on, so each index belongs to exactly one
            // thread and no two threads write the same element.
            for (std::size_t k = t; k < requests.size(); k += 4) {
                parallel[k] = calc::computeSpectrum(requests[k], tables);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (std::size_t k = 0; k < requests.size(); ++k) {
        // On failure the message names the request index that differed.
        QVERIFY2(sameSpectrum(parallel[k], sequential[k]), qPrintable(QString::number(k)));
    }
}

void TestCalculation::aluminiumForHvl1ReachesTheTarget()
{
    const calc::Tables tables = calc::loadTables(calc::ChannelWidth::Medium, m_folder);
    calc::Request request;
    request.kv = 80;
    const calc::Spectrum bare = calc::computeSpectrum(request, tables);
    // The first HVL of the unfiltered 80 kV beam; the target is 1 mm more.
    const double before = *calc::beamQuality(bare, tables).hvl1AlMm;
    const double target = before + 1;
    // Returns the added aluminium thickness in mm that should move the first HVL to the target.
    const double al = calc::aluminiumForHvl1(bare, tables, target);
    QVERIFY(al > 0);
    request.addedAlMm = al;
    const double reached =
        *calc::beamQuality(calc::computeSpectrum(request, tables), tables).hvl1AlMm;
    // Recomputing with that aluminium must reach the target within 1e-5 mm.
    QVERIFY2(std::abs(reached - target) < 1e-5, qPrintable(QString::number(reached)));
    // Half the current HVL cannot be reached by adding aluminium, and 1e4 mm is refused as well;
    // both throw `CalcError`.
    QVERIFY_THROWS_EXCEPTION(calc::CalcError, calc::aluminiumForHvl1(bare, tables, before / 2));
    QVERIFY_THROWS_EXCEPTION(calc::CalcError, calc::aluminiumForHvl1(bare, tables, 1e4));
}

// No application object is created for this test, unlike the `QTEST_MAIN` of the other file.
QTEST_APPLESS_MAIN(TestCalculation)
#include "test_calculation.moc"
