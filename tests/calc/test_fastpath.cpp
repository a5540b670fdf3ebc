#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "calcrecordsteps.h"
#include "calculation.h"
#include "inputs.h"
#include "materialfile.h"
#include "resultfile.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"
#include "tubeoutputrecord.h"
#include "workerpool.h"

namespace {

using StatePtr = std::unique_ptr<calc::CalcState>;
using OutputPtr = std::unique_ptr<calc::TubeOutputChannels>;

/// The synthetic tables written once into a temporary folder, or the shipped tables.
class TableSource final
{
public:
    TableSource() { testsupport::writeSyntheticTables(testsupport::folderOf(m_dir)); }

    /// The folder of the tables called `name` ("synthetic" or "shipped"); empty when the shipped
    /// tables are not there.
    std::filesystem::path folder(const QString &name) const
    {
        if (name == QLatin1String("synthetic")) {
            return testsupport::folderOf(m_dir);
        }
        const std::filesystem::path shipped(KESTRANE_DATA_DIR);
        if (std::filesystem::exists(shipped / "MUs02.dat") &&
            std::filesystem::exists(shipped / "MUs05.dat")) {
            return shipped;
        }
        return {};
    }

private:
    QTemporaryDir m_dir;
};

const TableSource &tables()
{
    static const TableSource source;
    return source;
}

/// `count` made-up material filters: smooth coefficients (per cm) with an absorption edge whose
/// energy depends on the filter, from 1 to 200 keV, 0.5, 0.2 and 0.1 mm thick.
std::vector<calc::FilterRequest> edgeFilters(int count, calc::ChannelWidth grid)
{
    const double edges[] = {0, 33.2, 50.2, 88.0};
    const double thicknessMm[] = {0, 0.5, 0.2, 0.1};
    std::vector<calc::FilterRequest> filters;
    for (int k = 1; k <= count; ++k) {
        calc::MaterialFile m;
        m.title = "edge " + std::to_string(k);
        m.density = 1;
        for (int r = 0; r <= 60; ++r) {
            const double kev = std::pow(200.0, r / 60.0);
            const double jump = kev < edges[k] ? 1.0 : 6.0;
            m.records.push_back({0.001 * kev, 0, 0, jump * 3.0e3 * std::pow(kev, -2.7) + 0.2});
        }
        filters.push_back({m, thicknessMm[k], grid});
    }
    return filters;
}

/// Sets `filters` into `s` as the calculation lays them: each on its grid, its thickness in cm.
void setMaterialFilters(calc::CalcState &s, const std::vector<calc::FilterRequest> &filters)
{
    for (std::size_t k = 0; k < filters.size(); ++k) {
        calc::interpolateFilterCoefficients(filters[k].material, filters[k].gridWidth,
                                            s.FilterMu[k + 1]);
        s.FilterThickness[k + 1] = calc::cmFromMm(filters[k].mm);
    }
    s.ExtraFilterCount = static_cast<int>(filters.size());
}

/// The attenuation columns of `width` from a table folder.
calc::AttenuationColumns readTables(calc::ChannelWidth width, const std::filesystem::path &folder)
{
    const calc::TableLayout layout = calc::tableLayout(width);
    return calc::readAttenuationTable(folder / layout.fileName, layout);
}

/// Fills the four attenuation arrays from a table folder as stage 1 does.
void loadTables(calc::CalcState &s, const std::filesystem::path &folder)
{
    const calc::TableLayout layout = calc::tableLayout(s.ChannelWidthMode);
    calc::storeAttenuationTable(s, readTables(s.ChannelWidthMode, folder), layout.records);
}

/// Stages 1 to 6 of a calculation with the straightforward tube output; returns the text of the
/// result file that stage 5 writes.
std::string referenceCalculation(calc::CalcState &s, const std::filesystem::path &folder)
{
    const calc::ChannelWidth mode = s.ChannelWidthMode;
    loadTables(s, folder);
    for (int i = 1; i <= calc::channelCount(mode); ++i) {
        s.Spectrum[static_cast<std::size_t>(i)] = 0;
    }
    testsupport::tubeOutputOnRecord(s, calc::targetCotangent(s.TargetAngle), mode,
                                    testsupport::TubeSums::Reference);
    testsupport::applyFiltration(s, mode);
    s.SpectrumMax = testsupport::spectrumMaximum(s, mode);
    const std::string text = testsupport::resultFileText(s, mode);
    testsupport::convertQuantity(s, mode);
    return text;
}

/// Index of the first channel at which `fast` differs from `reference` by more than `relative`
/// (-1: none).
int firstDifference(const calc::ChannelArray &fast, const calc::ChannelArray &reference,
                    double relative)
{
    for (int i = 0; i < calc::kChannelSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!testsupport::closeRelative(fast[k], reference[k], relative)) {
            return i;
        }
    }
    return -1;
}

QByteArray describe(const char *what, int channel, const calc::ChannelArray &fast,
                    const calc::ChannelArray &reference)
{
    const auto k = static_cast<std::size_t>(channel < 0 ? 0 : channel);
    return QByteArray(what) + " channel " + QByteArray::number(channel) + ": fast " +
           QByteArray::number(fast[k], 'g', 17) + ", reference " +
           QByteArray::number(reference[k], 'g', 17);
}

/// Spins until `condition` holds or ten seconds pass (a thread of a loaded machine may start
/// late); returns whether it holds.
template <class Condition> bool waitFor(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

constexpr double kTolerance = 1e-12;

/// The deviation table holds the fast path ten times inside the contract. The recurrence of the
/// exponential (calc::kAnchorEvery terms between exact ones) was chosen as the longest power of
/// two that keeps the table below it: over this table the largest deviation was 5.7e-14 with 32
/// terms (AVX-512; 2.1e-14 with 16, 2.3e-13 with 64) and 9.7e-15 with every exponential exact.
constexpr double kTableTolerance = 1e-13;

/// The largest relative deviation of `fast` from `reference` over every channel, and where.
struct Deviation
{
    double relative = 0;
    int channel = -1;
};

Deviation largestDeviation(const calc::ChannelArray &fast, const calc::ChannelArray &reference)
{
    Deviation worst;
    for (int i = 0; i < calc::kChannelSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double scale = std::fmax(std::fabs(fast[k]), std::fabs(reference[k]));
        if (scale > 0 && std::fabs(fast[k] - reference[k]) > worst.relative * scale) {
            worst = {std::fabs(fast[k] - reference[k]) / scale, i};
        }
    }
    return worst;
}

} // namespace

class TestFastPath final : public QObject
{
    Q_OBJECT

private slots:
    void tubeOutputMatchesReference_data();
    void tubeOutputMatchesReference();
    void deviationTable_data();
    void deviationTable();
    void calculationMatchesReference_data();
    void calculationMatchesReference();
    void poolCallsEveryParticipantOnce_data();
    void poolCallsEveryParticipantOnce();
    void callerWaitsForHelpersInsideTheLoop();
    void busyPoolLetsASecondCallerRunAlone();
};

void TestFastPath::tubeOutputMatchesReference_data()
{
    QTest::addColumn<QString>("tables");
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("rectifier");
    QTest::addColumn<double>("kv");
    QTest::addColumn<double>("angle");

    // Every width and waveform at two voltages on the synthetic tables, at one on the shipped
    // ones; each width and each waveform meets all four voltages, and the heaviest input
    // (0.2 keV, single-phase full-wave, 150 kV) is among them.
    const double voltages[] = {30, 72, 100, 150};
    const double angles[] = {12, 6, 17.5, 45};
    int a = 0;
    for (const char *source : {"synthetic", "shipped"}) {
        const int picks = source == std::string_view("synthetic") ? 2 : 1;
        for (int width = 1; width <= 3; ++width) {
            for (int rectifier = 1; rectifier <= 3; ++rectifier) {
                for (int pick = 0; pick < picks; ++pick) {
                    const double kv = voltages[(width + rectifier + 1 + 2 * pick) % 4];
                    const double angle = angles[a++ % 4];
                    QTest::addRow("%s tables, width %d, waveform %d, %g kV, %g deg", source, width,
                                  rectifier, kv, angle)
                        << source << width << rectifier << kv << angle;
                }
            }
        }
    }
    // Extreme geometry: a grazing target whose low channels sum only terms below the normal range
    // of the exponential (the channel sums are subnormal numbers), and one that absorbs almost
    // nothing.
    QTest::newRow("0.0001 deg: subnormal channel sums") << "synthetic" << 2 << 1 << 100.0 << 0.0001;
    QTest::newRow("steep 89.9 deg") << "synthetic" << 1 << 2 << 120.0 << 89.9;
    QTest::newRow("87.5 kV: real channel bound") << "synthetic" << 2 << 3 << 87.5 << 12.0;
    QTest::newRow("1 deg, 0.2 keV, 150 kV") << "shipped" << 1 << 1 << 150.0 << 1.0;
    QTest::newRow("1 deg, 1.0 keV, 150 kV single-phase") << "shipped" << 3 << 3 << 150.0 << 1.0;
    QTest::newRow("89 deg, 0.5 keV, 150 kV three-phase") << "shipped" << 2 << 2 << 150.0 << 89.0;
}

void TestFastPath::tubeOutputMatchesReference()
{
    QFETCH(QString, tables);
    QFETCH(int, widthMode);
    QFETCH(int, rectifier);
    QFETCH(double, kv);
    QFETCH(double, angle);
    const std::filesystem::path folder = ::tables().folder(tables);
    if (folder.empty()) {
        QSKIP("the shipped tables are not there yet");
    }

    const auto width = static_cast<calc::ChannelWidth>(widthMode);
    const calc::AttenuationColumns columns = readTables(width, folder);
    const calc::TubeOutputInput in{kv, static_cast<calc::Waveform>(rectifier), width,
                                   calc::targetCotangent(angle), columns.tungsten};
    OutputPtr base = std::make_unique<calc::TubeOutputChannels>();
    // Scratch left over from an earlier calculation must be treated alike.
    base->stepSpectrum.fill(0.25);

    OutputPtr reference = std::make_unique<calc::TubeOutputChannels>(*base);
    calc::computeTubeOutputReference(in, *reference);

    for (const calc::SimdLevel level : calc::supportedSimdLevels()) {
        OutputPtr previous;
        for (int threads : {1, 2}) {
            // Portable on one thread is the reference loop itself; on two it costs as much, so
            // it runs on the lighter inputs only.
            if (level == calc::SimdLevel::Portable && (threads == 1 || kv > 100)) {
                continue;
            }
            OutputPtr fast = std::make_unique<calc::TubeOutputChannels>(*base);
            calc::computeTubeOutputWith(in, *fast, {level, threads});
            const QByteArray where = QByteArray(calc::simdLevelName(level)) + ", " +
                                     QByteArray::number(threads) + " thread(s), ";
            // The portable sums are the reference's own operations: bit for bit.
            const double relative = level == calc::SimdLevel::Portable ? 0 : kTolerance;
            int i = firstDifference(fast->energy, reference->energy, relative);
            QVERIFY2(
                i < 0,
                (where + describe("Spectrum", i, fast->energy, reference->energy)).constData());
            i = firstDifference(fast->stepSpectrum, reference->stepSpectrum, relative);
            QVERIFY2(i < 0, (where + describe("StepSpectrum", i, fast->stepSpectrum,
                                              reference->stepSpectrum))
                                .constData());
            // Sharing the channels between threads changes no sum.
            if (previous) {
                QVERIFY2(fast->energy == previous->energy, where.constData());
            }
            previous = std::move(fast);
        }
    }
}

void TestFastPath::deviationTable_data()
{
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("rectifier");
    QTest::addColumn<double>("kv");
    QTest::addColumn<double>("angle");

    // Every width and waveform, voltages across the range, the target angle from grazing to
    // steep: the shipped tables (real coefficients with their edges) when they are there.
    for (const double angle : {1.0, 6.0, 12.0, 45.0, 89.0}) {
        for (int width = 1; width <= 3; ++width) {
            for (int rectifier = 1; rectifier <= 3; ++rectifier) {
                for (const double kv : {30.0, 90.0, 150.0}) {
                    QTest::addRow("%g deg, width %d, waveform %d, %g kV", angle, width, rectifier,
                                  kv)
                        << width << rectifier << kv << angle;
                }
            }
        }
    }
}

void TestFastPath::deviationTable()
{
    QFETCH(int, widthMode);
    QFETCH(int, rectifier);
    QFETCH(double, kv);
    QFETCH(double, angle);
    std::filesystem::path folder = ::tables().folder(QStringLiteral("shipped"));
    if (folder.empty()) {
        folder = ::tables().folder(QStringLiteral("synthetic"));
    }

    const auto width = static_cast<calc::ChannelWidth>(widthMode);
    const calc::AttenuationColumns columns = readTables(width, folder);
    const calc::TubeOutputInput in{kv, static_cast<calc::Waveform>(rectifier), width,
                                   calc::targetCotangent(angle), columns.tungsten};
    OutputPtr reference = std::make_unique<calc::TubeOutputChannels>();
    calc::computeTubeOutputReference(in, *reference);

    for (const calc::SimdLevel level : calc::supportedSimdLevels()) {
        if (level == calc::SimdLevel::Portable) {
            continue; // the reference's own operations
        }
        OutputPtr fast = std::make_unique<calc::TubeOutputChannels>();
        calc::FastPathOptions options;
        options.level = level;
        calc::computeTubeOutputWith(in, *fast, options);
        for (const auto &[what, fastArray, referenceArray] :
             {std::tuple{"Spectrum", &fast->energy, &reference->energy},
              std::tuple{"StepSpectrum", &fast->stepSpectrum, &reference->stepSpectrum}}) {
            const Deviation worst = largestDeviation(*fastArray, *referenceArray);
            QVERIFY2(worst.relative < kTableTolerance,
                     (QByteArray(calc::simdLevelName(level)) + ": " +
                      QByteArray::number(worst.relative, 'g', 3) + " at " +
                      describe(what, worst.channel, *fastArray, *referenceArray))
                         .constData());
        }
    }
}

void TestFastPath::calculationMatchesReference_data()
{
    QTest::addColumn<QString>("tables");
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("rectifier");
    QTest::addColumn<double>("kv");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("alMm");
    QTest::addColumn<double>("cuMm");
    QTest::addColumn<int>("materialFilters");

    // Every width and waveform at two voltages each on the synthetic tables (every voltage with
    // every width), at one on the shipped ones; quantities, angles and filters taken in turn so
    // that each meets several of the others.
    struct Filters
    {
        const char *name;
        double al;
        double cu;
        int material;
    };

    const Filters filters[] = {{"no added filter", 0, 0, 0},
                               {"2 mm Al", 2, 0, 0},
                               {"0.3 mm Cu", 0, 0.3, 0},
                               {"1 mm Al + 0.1 mm Cu + 2 materials", 1, 0.1, 2},
                               {"3 materials", 0, 0, 3}};
    const char *quantities[] = {"fluence", "exposure", "energy fluence"};
    const double voltages[] = {30, 72, 100, 150};
    const double angles[] = {12, 20, 8, 16};
    int n = 0;
    for (const char *source : {"synthetic", "shipped"}) {
        const int picks = source == std::string_view("synthetic") ? 2 : 1;
        for (int width = 1; width <= 3; ++width) {
            for (int rectifier = 1; rectifier <= 3; ++rectifier) {
                for (int pick = 0; pick < picks; ++pick) {
                    const double kv = voltages[(2 * rectifier + pick + width) % 4];
                    const Filters &f = filters[n % 5];
                    const int quantity = 1 + n % 3;
                    const double angle = angles[(n / 3) % 4];
                    ++n;
                    QTest::addRow("%s tables, width %d, waveform %d, %g kV, %s, %g deg, %s", source,
                                  width, rectifier, kv, quantities[quantity - 1], angle, f.name)
                        << source << width << rectifier << kv << quantity << angle << f.al << f.cu
                        << f.material;
                }
            }
        }
    }
}

void TestFastPath::calculationMatchesReference()
{
    QFETCH(QString, tables);
    QFETCH(int, widthMode);
    QFETCH(int, rectifier);
    QFETCH(double, kv);
    QFETCH(int, quantity);
    QFETCH(double, angle);
    QFETCH(double, alMm);
    QFETCH(double, cuMm);
    QFETCH(int, materialFilters);
    const std::filesystem::path folder = ::tables().folder(tables);
    if (folder.empty()) {
        QSKIP("the shipped tables are not there yet");
    }

    calc::Request request;
    request.kv = kv;
    request.angleDeg = angle;
    request.inherentAlMm = 2.5;
    request.addedAlMm = alMm;
    request.addedCuMm = cuMm;
    request.width = static_cast<calc::ChannelWidth>(widthMode);
    request.waveform = static_cast<calc::Waveform>(rectifier);
    request.filters = edgeFilters(materialFilters, request.width);
    const auto shownQuantity = static_cast<calc::Quantity>(quantity);

    StatePtr reference = std::make_unique<calc::CalcState>();
    reference->TubeVoltage = kv;
    reference->TargetAngle = angle;
    reference->InherentFilterAl = 2.5 * 0.1;
    reference->AddedFilterAl = alMm * 0.1;
    reference->AddedFilterCu = cuMm * 0.1;
    reference->ChannelWidthMode = request.width;
    reference->RectifierMode = request.waveform;
    reference->QuantityMode = shownQuantity;
    setMaterialFilters(*reference, request.filters);
    const std::string referenceText = referenceCalculation(*reference, folder);

    // The calculation as the draw command runs it.
    const calc::Tables widthTables = calc::loadTables(request.width, folder);
    const calc::Spectrum spectrum = calc::computeSpectrum(request, widthTables);
    const calc::QuantityValues fast = calc::quantityValues(spectrum, shownQuantity, widthTables);

    // Every channel line is the same text. The scale line is 1000 * SpectrumMax to 15
    // significant digits: its last digit moves with the last bit of the maximum (and already
    // differs between C libraries), so it is held to the tolerance of the values instead.
    QStringList lines = QString::fromStdString(
                            calc::resultFileText(spectrum.fluence, spectrum.maximum, request.width))
                            .split(QStringLiteral("\r\n"));
    QStringList referenceLines =
        QString::fromStdString(referenceText).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), calc::channelCount(request.width) + 2);
    QCOMPARE(lines.size(), referenceLines.size());
    const QString scale = lines.takeAt(lines.size() - 2);
    const QString referenceScale = referenceLines.takeAt(referenceLines.size() - 2);
    QCOMPARE(lines, referenceLines);
    QVERIFY(scale.startsWith(' ') && referenceScale.startsWith(' '));
    bool parsed = false;
    bool referenceParsed = false;
    QVERIFY2(testsupport::closeRelative(scale.toDouble(&parsed),
                                        referenceScale.toDouble(&referenceParsed), kTolerance),
             qPrintable(scale + " |" + referenceScale));
    QVERIFY(parsed && referenceParsed);
    const int i = firstDifference(fast.values, reference->Spectrum, kTolerance);
    QVERIFY2(i < 0, describe("Spectrum", i, fast.values, reference->Spectrum).constData());
    QVERIFY(testsupport::closeRelative(fast.maximum, reference->SpectrumMax, kTolerance));
}

void TestFastPath::poolCallsEveryParticipantOnce_data()
{
    QTest::addColumn<int>("helpers");
    QTest::addColumn<int>("expectedCalls");

    QTest::newRow("no helper: the caller alone") << 0 << 1;
    QTest::newRow("one helper") << 1 << 2;
    QTest::newRow("all helpers") << 3 << 4;
    QTest::newRow("more than the pool has") << 9 << 4;
}

void TestFastPath::poolCallsEveryParticipantOnce()
{
    QFETCH(int, helpers);
    QFETCH(int, expectedCalls);
    calc::WorkerPool pool(3);
    // Several loops in a row on the same helpers. The caller's share waits until every helper
    // has joined (a helper that starts after it returned would be left out), then each
    // participant must have been called exactly once.
    for (int loop = 0; loop < 20; ++loop) {
        std::atomic<int> calls[8] = {};
        std::atomic<int> total{0};
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> indexZeroOnCaller{false};
        const int made = pool.run(helpers, [&](int index) {
            calls[index].fetch_add(1);
            total.fetch_add(1);
            if (index == 0) {
                indexZeroOnCaller = std::this_thread::get_id() == caller;
                waitFor([&] { return total.load() >= expectedCalls; });
            }
        });
        QCOMPARE(made, expectedCalls);
        QVERIFY(indexZeroOnCaller);
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(calls[k].load(), k < expectedCalls ? 1 : 0);
        }
    }
}

void TestFastPath::callerWaitsForHelpersInsideTheLoop()
{
    calc::WorkerPool pool(1);
    std::atomic<bool> helperInside{false};
    std::atomic<bool> helperDone{false};
    const int made = pool.run(1, [&](int index) {
        if (index == 1) {
            helperInside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            helperDone = true;
        } else {
            waitFor([&] { return helperInside.load(); });
        }
    });
    // The caller's share ended first; run still returned only after the helper's.
    QCOMPARE(made, 2);
    QVERIFY(helperDone);
}

void TestFastPath::busyPoolLetsASecondCallerRunAlone()
{
    calc::WorkerPool pool(1);
    std::atomic<bool> release{false};
    std::atomic<bool> firstInside{false};
    std::atomic<int> firstCalls{0};
    std::thread first([&] {
        pool.run(1, [&](int index) {
            firstCalls.fetch_add(1);
            if (index == 0) {
                waitFor([&] { return firstCalls.load() == 2; });
                firstInside = true;
                waitFor([&] { return release.load(); });
            }
        });
    });
    QVERIFY(waitFor([&] { return firstInside.load(); }));
    // The pool is taken: the second loop runs on its caller only and does not wait.
    int secondCalls = 0;
    const int made = pool.run(1, [&](int) { ++secondCalls; });
    release = true;
    first.join();
    QCOMPARE(made, 1);
    QCOMPARE(secondCalls, 1);
    QCOMPARE(firstCalls.load(), 2);
}

QTEST_APPLESS_MAIN(TestFastPath)
#include "test_fastpath.moc"
