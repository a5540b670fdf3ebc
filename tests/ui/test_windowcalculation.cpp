/*
 * Tests ui::calculateSpectrum, which takes a calc::Request, the shared CalcState record, a
 * ResultFileRecord and the data and result paths. The tests show its order: it writes the
 * normalised photon fluence to the result file, has the ResultFileRecord hold that file, calls the
 * optional yield, and only then lays the chosen quantity into the CalcState. Each test builds one
 * or more Bench objects over synthetic tables. It then compares state bytes, result-file text and
 * record digests against fresh runs or against calc functions called directly. Refusals must throw
 * CalcError of the expected kind, never reach the yield, and leave file, state and digest as they
 * were.
 */
#include <memory>
#include <string>
#include <thread>

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "calcerror.h"
#include "calcrecordsteps.h"
#include "calculation.h"
#include "inputs.h"
#include "numberformat.h"
#include "resultfile.h"
#include "resultfilerecord.h"
#include "statebytes.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"
#include "windowcalculation.h"

using testsupport::readText;
using testsupport::stateBytes;

// Registers calc::Request as a metatype so recordHoldsTheCalculationsValue_data can use it as a
// QTest data column.
Q_DECLARE_METATYPE(calc::Request)

namespace {

/// A working folder with synthetic tables, the window's record with photon fluence on show, its
/// result file and a request with the window's defaults.
struct Bench
{
    // Removed with the Bench, so each test's tables and result file vanish after it; every Bench
    // has a folder of its own, which lets two Benches run at once.
    QTemporaryDir dir;
    // Held through a pointer so a test can swap in a fresh record between runs, as
    // twoThreadsGetTheSequentialResults does each round.
    std::unique_ptr<calc::CalcState> state = std::make_unique<calc::CalcState>();
    calc::Request request;
    ui::CalculationPlaces places;
    ui::ResultFileRecord record;

    // Defaults to 100 kV and the Medium width, which the test rows treat as 0.5 keV channels (Fine
    // 0.2 keV, Coarse 1.0 keV).
    explicit Bench(double kv = 100, calc::ChannelWidth width = calc::ChannelWidth::Medium)
    {
        // The tables must exist before any run, since the calculation loads them from
        // places.dataDir on each call.
        testsupport::writeSyntheticTables(folder());
        places.dataDir = folder();
        // The result file sits in the same folder, so refusedInputsLeaveEverything counts it
        // together with the two table files.
        places.resultFile = folder() / "B_SPCTL.temp";
        request.kv = kv;
        request.width = width;
        state->QuantityMode = calc::Quantity::PhotonFluence;
    }

    std::filesystem::path folder() const { return testsupport::folderOf(dir); }

    // The file uses CR LF line ends, so splitting on them leaves an empty last element after the
    // final line end.
    QStringList resultLines() const
    {
        return QString::fromStdString(readText(places.resultFile)).split("\r\n");
    }

    // Throws calc::CalcError when the calculation is refused; `yield` is then never called, as the
    // refusal tests check.
    std::optional<calc::BeamQuality> run(const std::function<void()> &yield = {})
    {
        return ui::calculateSpectrum(*state, request, places, record, yield);
    }
};

/// A material whose linear attenuation coefficient is `muPerCm` at every energy.
calc::MaterialFile uniformMaterial(double muPerCm)
{
    // Four records from 0.0005 to 0.2 MeV all carry the same coefficient, so interpolation at any
    // energy in between gives muPerCm. Example: 5 per cm through 1 mm (0.1 cm) transmits
    // exp(-0.5).
    calc::MaterialFile m;
    m.title = "uniform";
    m.density = 1;
    for (const double mev : {0.0005, 0.01, 0.1, 0.2}) {
        m.records.push_back({mev, 0, 0, muPerCm});
    }
    return m;
}

// Maximum of Spectrum over channels 2..last inclusive, skipping 0 and 1. It starts from 0, so a
// range that is all negative or empty gives 0.
double maxOver(const calc::CalcState &s, int last)
{
    double m = 0;
    for (int i = 2; i <= last; ++i) {
        m = std::max(m, s.Spectrum[static_cast<std::size_t>(i)]);
    }
    return m;
}

} // namespace

/// The main window's calculation: a request in, its result file written and held, the record
/// laid out for the quantity on show, nothing changed by a refusal.
class TestWindowCalculation final : public QObject
{
    Q_OBJECT

private slots:
    void resultFileLayout_data();
    void resultFileLayout();
    void quantities_data();
    void quantities();
    void aluminiumLayersAddUp();
    void materialFiltersComeFromTheRequest();
    void referenceCycle();
    void usedStateGivesWhatAFreshOneGives_data();
    void usedStateGivesWhatAFreshOneGives();
    void stagesRunInOrder();
    void refusedInputsLeaveEverything_data();
    void refusedInputsLeaveEverything();
    void anglesInsideTheOpenIntervalAreAccepted_data();
    void anglesInsideTheOpenIntervalAreAccepted();
    void unwritableResultFile();
    void inputsReachTheRecordInCentimetres();
    void recordHoldsTheCalculationsValue_data();
    void recordHoldsTheCalculationsValue();
    void refusedCalculationLeavesTheRecordByteForByte_data();
    void refusedCalculationLeavesTheRecordByteForByte();
    void twoThreadsGetTheSequentialResults();
    void qualityIsThePhotonFluencesWhateverTheQuantity();
};

// widthMode is cast to calc::ChannelWidth (1 = 0.2 keV, 2 = 0.5 keV, 3 = 1.0 keV, as the row names
// say). `lines` counts channel lines plus the scale line, and probeLine is 1-based.
void TestWindowCalculation::resultFileLayout_data()
{
    QTest::addColumn<double>("kv");
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("probeLine");
    QTest::addColumn<QString>("probe");

    QTest::newRow("80 kV 0.5 keV: first line") << 80.0 << 2 << 301 << 1 << "0000.5, 0.00000";
    QTest::newRow("80 kV 0.5 keV: channel at the voltage")
        << 80.0 << 2 << 301 << 160 << "0080.0, 0.00000";
    QTest::newRow("80 kV 0.5 keV: last channel") << 80.0 << 2 << 301 << 300 << "0150.0, 0.00000";
    // At 1.0 keV, 150 channels plus the scale line make 151 lines, and channel n is n keV.
    QTest::newRow("1.0 keV: energy is the channel") << 100.0 << 3 << 151 << 1 << "0001.0, 0.00000";
    QTest::newRow("1.0 keV: last") << 100.0 << 3 << 151 << 150 << "0150.0, 0.00000";
    QTest::newRow("100 kV 0.2 keV: channel 500 not computed")
        << 100.0 << 1 << 751 << 500 << "0100.0, 0.00000";
    QTest::newRow("0.2 keV: residue-free energy") << 100.0 << 1 << 751 << 3 << "0000.6, 0.00000";
}

void TestWindowCalculation::resultFileLayout()
{
    QFETCH(double, kv);
    QFETCH(int, widthMode);
    QFETCH(int, lines);
    QFETCH(int, probeLine);
    QFETCH(QString, probe);
    Bench b(kv, static_cast<calc::ChannelWidth>(widthMode));
    // Exposure is chosen on purpose: a file that matches the photon-fluence layout shows that the
    // quantity on show does not reach the file.
    b.state->QuantityMode =
        calc::Quantity::Exposure; // the file holds fluence whatever the quantity
    b.run();
    const QStringList text = b.resultLines();
    QCOMPARE(text.size(), lines + 1); // the last CR LF leaves an empty tail
    QVERIFY(text.last().isEmpty());
    // Probe rows are 1-based, hence the index probeLine - 1.
    QCOMPARE(text.at(probeLine - 1), probe);
    // Channel lines start with the zero-padded energy; only the scale line, the last before the
    // empty tail, starts with a blank.
    QVERIFY(text.at(lines - 1).startsWith(' '));
    // Normalisation to the file's own maximum puts 1.00000 on at least one channel.
    QVERIFY(text.filter(QStringLiteral(", 1.00000")).size() >= 1);
    // The scale line: a blank, then 1000 times the photon-fluence maximum as a plain number.
    Bench fluence(kv, static_cast<calc::ChannelWidth>(widthMode));
    fluence.run();
    // A second Bench in photon-fluence mode is needed: under Exposure, b's SpectrumMax is the
    // exposure maximum, not the fluence maximum the scale line uses.
    const double scale = 1000 * fluence.state->SpectrumMax;
    QCOMPARE(text.at(lines - 1), QString::fromStdString(" " + calc::plainNumber(scale)));
    // The printed number must read back to the same value within 1e-14 relative.
    QVERIFY(testsupport::closeRelative(text.at(lines - 1).toDouble(), scale, 1e-14));
}

void TestWindowCalculation::quantities_data()
{
    // Cast to calc::Quantity: 2 is exposure and 3 is energy fluence; photon fluence is the Bench
    // default.
    QTest::addColumn<int>("quantity");
    QTest::newRow("exposure") << 2;
    QTest::newRow("energy fluence") << 3;
}

void TestWindowCalculation::quantities()
{
    QFETCH(int, quantity);
    Bench fluence;
    fluence.run();
    const std::string fluenceFile = readText(fluence.places.resultFile);
    Bench other;
    other.state->QuantityMode = static_cast<calc::Quantity>(quantity);
    other.run();
    // The result file holds the normalised fluence whatever the quantity.
    QCOMPARE(readText(other.places.resultFile), fluenceFile);
    // At 100 kV with 0.5 keV channels, channel 200 is 100 keV, so 2..200 covers every channel that
    // can be non-zero.
    QCOMPARE(other.state->SpectrumMax, maxOver(*other.state, 200));
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Channel energy in keV: channel i sits at i × 0.5, so channel 20 is 10 keV.
        const double E = i * 0.5;
        // Exposure is E × MuEnAir × fluence and energy fluence is E × fluence, channel by channel,
        // within 1e-14.
        const double factor = quantity == 2 ? E * other.state->MuEnAir[k] : E;
        QVERIFY(testsupport::closeRelative(other.state->Spectrum[k],
                                           factor * fluence.state->Spectrum[k], 1e-14));
    }
}

// Only the total aluminium should matter. The split bench adds 1 mm to the default inherent layer,
// the whole bench puts 3.5 mm in the inherent layer alone, and both spectra must agree to 1e-12 on
// channels 2..200.
void TestWindowCalculation::aluminiumLayersAddUp()
{
    Bench split;
    split.request.addedAlMm = 1;
    split.run();
    Bench whole;
    whole.request.inherentAlMm = 3.5;
    whole.run();
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        QVERIFY(
            testsupport::closeRelative(split.state->Spectrum[k], whole.state->Spectrum[k], 1e-12));
    }
}

void TestWindowCalculation::materialFiltersComeFromTheRequest()
{
    Bench plain;
    plain.run();
    // Coefficients in the record, counted or not, are what the filter dialog left there: the
    // calculation takes the filters of the request.
    Bench ignored;
    // Writes coefficient 5 into every channel of filter row 2 and gives it 0.1 thickness, so the
    // spectrum would drop if the calculation read filters from the record.
    for (int i = 1; i <= 300; ++i) {
        ignored.state->FilterMu[2][static_cast<std::size_t>(i)] = 5;
    }
    ignored.state->FilterThickness[2] = 0.1;
    ignored.run();
    QCOMPARE(ignored.state->Spectrum, plain.state->Spectrum);
    // With the count raised to 2 the poisoned row would be counted if the record's filters were
    // used. The spectrum still matches, and the count itself is left as set.
    ignored.state->ExtraFilterCount = 2;
    ignored.run();
    QCOMPARE(ignored.state->Spectrum, plain.state->Spectrum);
    QCOMPARE(ignored.state->ExtraFilterCount, 2);

    Bench filtered;
    // One filter of the uniform material at thickness 1: 5 per cm × 0.1 cm gives the exp(-0.5)
    // factor checked below.
    filtered.request.filters = {{uniformMaterial(5), 1, calc::ChannelWidth::Medium}};
    filtered.run();
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        QVERIFY(testsupport::closeRelative(filtered.state->Spectrum[k],
                                           plain.state->Spectrum[k] * std::exp(-0.5), 1e-12));
    }
}

void TestWindowCalculation::referenceCycle()
{
    Bench b(100);
    // Next asks the run to take its own maximum as the reference; the run then switches the mode
    // to Fixed and stores that maximum in ReferenceMax.
    b.state->ReferenceMode = calc::Reference::Next;
    b.run();
    QCOMPARE(b.state->ReferenceMode, calc::Reference::Fixed);
    const double reference = b.state->SpectrumMax;
    QCOMPARE(b.state->ReferenceMax, reference);

    b.request.kv = 80;
    b.run();
    // With a fixed reference, SpectrumMax keeps the 100 kV maximum while the 80 kV spectrum's own
    // peak is lower.
    QCOMPARE(b.state->SpectrumMax, reference);
    QVERIFY(maxOver(*b.state, 300) < reference);
    // The result file is still normalised to its own maximum.
    QVERIFY(b.resultLines().filter(", 1.00000").size() >= 1);
}

void TestWindowCalculation::usedStateGivesWhatAFreshOneGives_data()
{
    // Width codes as in resultFileLayout. Each row moves from one width and voltage to another,
    // mostly to fewer channels or a lower voltage, so values left from the first run could show.
    QTest::addColumn<int>("previousWidth");
    QTest::addColumn<double>("previousKv");
    QTest::addColumn<int>("nextWidth");
    QTest::addColumn<double>("nextKv");

    QTest::newRow("0.2 -> 0.5 keV, 150 -> 100 kV") << 1 << 150.0 << 2 << 100.0;
    QTest::newRow("0.2 -> 0.5 keV at 100 kV") << 1 << 100.0 << 2 << 100.0;
    QTest::newRow("0.5 -> 1.0 keV, 120 -> 80 kV") << 2 << 120.0 << 3 << 80.0;
    QTest::newRow("1.0 -> 0.2 keV, 150 -> 60 kV") << 3 << 150.0 << 1 << 60.0;
    QTest::newRow("0.5 keV, 150 -> 40 kV") << 2 << 150.0 << 2 << 40.0;
}

void TestWindowCalculation::usedStateGivesWhatAFreshOneGives()
{
    QFETCH(int, previousWidth);
    QFETCH(double, previousKv);
    QFETCH(int, nextWidth);
    QFETCH(double, nextKv);
    Bench used(previousKv, static_cast<calc::ChannelWidth>(previousWidth));
    used.run();
    used.request.kv = nextKv;
    used.request.width = static_cast<calc::ChannelWidth>(nextWidth);
    used.run();
    Bench fresh(nextKv, static_cast<calc::ChannelWidth>(nextWidth));
    fresh.run();

    // Only channels up to the fresh run's count are compared, and exactly, with == rather than a
    // tolerance.
    for (int i = 1; i <= calc::channelCount(fresh.state->ChannelWidthMode); ++i) {
        const auto k = static_cast<std::size_t>(i);
        QVERIFY2(used.state->Spectrum[k] == fresh.state->Spectrum[k],
                 qPrintable(QStringLiteral("channel %1").arg(i)));
    }
    QCOMPARE(used.state->SpectrumMax, fresh.state->SpectrumMax);
    QCOMPARE(readText(used.places.resultFile), readText(fresh.places.resultFile));
    // Equal digests show the record holds the same file content after the second run of a used
    // Bench.
    QCOMPARE(used.record.digest(), fresh.record.digest());
}

void TestWindowCalculation::stagesRunInOrder()
{
    Bench b;
    b.state->QuantityMode = calc::Quantity::EnergyFluence;
    // Snapshot taken before the run; inside the yield the state must still equal it, proving the
    // record is laid out after the yield.
    const std::string before = stateBytes(*b.state);
    QStringList calls;
    b.run([&] {
        // At the yield the file is complete and held; the record is laid out only afterwards.
        calls << "yield";
        QVERIFY(std::filesystem::exists(b.places.resultFile));
        // At the yield the ResultFileRecord already points at the file and holds a digest of it.
        QCOMPARE(b.record.path(), b.places.resultFile);
        QVERIFY(!b.record.digest().isEmpty());
        QVERIFY(stateBytes(*b.state) == before);
    });
    // The yield is called exactly once per successful run.
    QCOMPARE(calls, QStringList({"yield"}));
    // The record holds the energy fluence of the photon fluence the result file was written from.
    const calc::Spectrum fluence =
        calc::computeSpectrum(b.request, calc::loadTables(b.request.width, b.folder()));
    QCOMPARE(readText(b.places.resultFile),
             calc::resultFileText(fluence.fluence, fluence.maximum, fluence.width));
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Energy fluence is E × photon fluence with E = i × 0.5 keV, compared exactly, so the
        // record is built from the same fluence that was written.
        QCOMPARE(b.state->Spectrum[k], i * 0.5 * fluence.fluence[k]);
    }
}

void TestWindowCalculation::refusedInputsLeaveEverything_data()
{
    // `change` is decoded by refusedInputsLeaveEverything. Angle rows carry the angle after the
    // word "angle", and the others name a case in the test's if chain.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("kind");

    QTest::newRow("angle 0") << "angle 0" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("negative angle") << "angle -5" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 180") << "angle 180" << int(calc::ErrorKind::BadAngle);
    // 90 itself is refused, and so is every angle at 0, below 0 or from 90 up, including 200 where
    // the tangent is positive; anglesInsideTheOpenIntervalAreAccepted covers (0, 90).
    QTest::newRow("angle 90, the upper bound") << "angle 90" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle just above 90") << "angle 90.001" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 200, positive tangent") << "angle 200" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 360") << "angle 360" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("infinite thickness") << "inf al" << int(calc::ErrorKind::BadInput);
    // 1e7 mm of copper absorbs every channel, which is refused as AllFiltered rather than giving
    // an empty spectrum.
    QTest::newRow("everything filtered") << "thick cu" << int(calc::ErrorKind::AllFiltered);
    // A negative thickness, which once overflowed, is refused before anything is computed.
    QTest::newRow("negative thickness refused") << "negative al" << int(calc::ErrorKind::BadInput);
    QTest::newRow("table missing") << "no table" << int(calc::ErrorKind::TableMissing);
    // A table with a header and a single record is refused as a format error, not as a missing
    // table.
    QTest::newRow("table short") << "short table" << int(calc::ErrorKind::TableFormat);
}

void TestWindowCalculation::refusedInputsLeaveEverything()
{
    QFETCH(QString, change);
    QFETCH(int, kind);
    Bench b;
    // A successful run first, so there is a file, a maximum and a digest that the refused run must
    // leave unchanged.
    b.run();
    const std::string previous = readText(b.places.resultFile);
    const double previousMax = b.state->SpectrumMax;
    const QByteArray previousDigest = b.record.digest();

    if (change.startsWith("angle")) {
        b.request.angleDeg = change.mid(6).toDouble();
    } else if (change == "inf al") {
        b.request.addedAlMm = std::numeric_limits<double>::infinity();
    } else if (change == "thick cu") {
        b.request.addedCuMm = 1e7;
    } else if (change == "negative al") {
        b.request.addedAlMm = -1e7;
    } else if (change == "no table") {
        // MUs05.dat is the table of the 0.5 keV width the Bench uses by default.
        std::filesystem::remove(b.folder() / "MUs05.dat");
    } else {
        testsupport::writeText(b.folder() / "MUs05.dat", "header\n0.5, 1, 2, 3, 4\n");
    }
    try {
        // A refused run must throw before the yield, so reaching the lambda fails the test.
        b.run([] { QFAIL("a refused calculation yielded"); });
        QFAIL("the calculation was not refused");
    } catch (const calc::CalcError &e) {
        QCOMPARE(int(e.kind()), kind);
    }
    QCOMPARE(readText(b.places.resultFile), previous);
    QCOMPARE(b.state->SpectrumMax, previousMax);
    QCOMPARE(b.record.digest(), previousDigest);
    // Nothing but the result file is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(b.folder())) {
        ++files;
    }
    // Three files are the two tables and the result file; with MUs05.dat removed there are two.
    // Any temporary file left by the refused run would raise the count.
    QCOMPARE(files, change == "no table" ? 2 : 3);
}

void TestWindowCalculation::anglesInsideTheOpenIntervalAreAccepted_data()
{
    QTest::addColumn<double>("angle");

    QTest::newRow("just above 0") << 0.001;
    QTest::newRow("the window's default") << 12.0;
    QTest::newRow("45") << 45.0;
    QTest::newRow("just below 90") << 89.999;
}

void TestWindowCalculation::anglesInsideTheOpenIntervalAreAccepted()
{
    QFETCH(double, angle);
    Bench b;
    b.request.angleDeg = angle;
    b.run();
    // Every angle strictly between 0 and 90 must give a positive, finite maximum.
    QVERIFY(b.state->SpectrumMax > 0);
    QVERIFY(std::isfinite(b.state->SpectrumMax));
}

void TestWindowCalculation::unwritableResultFile()
{
    Bench b;
    // A folder path through a regular file cannot be created, even as root.
    testsupport::writeText(b.folder() / "plain", "x");
    // The parent is a regular file, so creating the folder fails whatever the permissions are.
    b.places.resultFile = b.folder() / "plain" / "B_SPCTL.temp";
    const std::string before = stateBytes(*b.state);
    try {
        b.run([] { QFAIL("a refused calculation yielded"); });
        QFAIL("the write did not fail");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::ResultWrite);
        // The error text carries the result-file path, including the blocking file's name.
        QVERIFY(QString::fromStdString(e.what()).contains("plain/B_SPCTL.temp"));
    }
    QVERIFY(stateBytes(*b.state) == before);
    // The record had never held a file, and a failed write leaves it with no digest and no width.
    QVERIFY(b.record.digest().isEmpty());
    QVERIFY(!b.record.width().has_value());
    // The same text written where it can be is complete, CR LF throughout.
    b.places.resultFile = b.folder() / "B_SPCTL.temp";
    b.run();
    const std::string text = readText(b.places.resultFile);
    // 300 channel lines plus the scale line make 301 lines, each ending in CR LF, so the counts of
    // '\n' and '\r' are both 301.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 301L);
    QCOMPARE(std::count(text.begin(), text.end(), '\r'), 301L);
}

void TestWindowCalculation::inputsReachTheRecordInCentimetres()
{
    Bench b(80, calc::ChannelWidth::Fine);
    b.request.waveform = calc::Waveform::SinglePhase;
    b.request.addedAlMm = 1.5;
    b.request.angleDeg = 17;
    b.request.inherentAlMm = 2.5;
    b.request.addedCuMm = 0.3;
    b.state->QuantityMode = calc::Quantity::Exposure;
    b.run();
    QCOMPARE(b.state->TubeVoltage, 80.0);
    QCOMPARE(b.state->TargetAngle, 17.0);
    // The window's and the command line's conversion: the value in mm times 0.1.
    QCOMPARE(b.state->InherentFilterAl, 2.5 * 0.1);
    QCOMPARE(b.state->AddedFilterAl, 1.5 * 0.1);
    QCOMPARE(b.state->AddedFilterCu, 0.3 * 0.1);
    QCOMPARE(b.state->RectifierMode, calc::Waveform::SinglePhase);
    QCOMPARE(b.state->ChannelWidthMode, calc::ChannelWidth::Fine);
    QCOMPARE(b.state->QuantityMode, calc::Quantity::Exposure);
    // The ResultFileRecord keeps the channel width of the file it holds.
    QCOMPARE(b.record.width(), std::optional(calc::ChannelWidth::Fine));
}

void TestWindowCalculation::recordHoldsTheCalculationsValue_data()
{
    QTest::addColumn<calc::Request>("request");
    QTest::addColumn<calc::Quantity>("quantity");
    QTest::addRow("defaults") << calc::Request{} << calc::Quantity::PhotonFluence;
    calc::Request fine;
    fine.kv = 70;
    fine.waveform = calc::Waveform::SinglePhase;
    fine.width = calc::ChannelWidth::Fine;
    fine.addedAlMm = 1;
    QTest::addRow("0.2 keV, single-phase, exposure") << fine << calc::Quantity::Exposure;
    calc::Request coarse;
    coarse.kv = 150;
    coarse.waveform = calc::Waveform::ThreePhase12Peak;
    coarse.width = calc::ChannelWidth::Coarse;
    QTest::addRow("1.0 keV, 12-peak, energy fluence") << coarse << calc::Quantity::EnergyFluence;
}

void TestWindowCalculation::recordHoldsTheCalculationsValue()
{
    QFETCH(calc::Request, request);
    QFETCH(calc::Quantity, quantity);
    Bench b;
    // The whole request is replaced by the row's, so width, voltage and waveform come from the
    // row, while the data folder stays the Bench's.
    b.request = request;
    b.state->QuantityMode = quantity;
    b.run();

    // The same record laid field by field from the calculation's value.
    const calc::Tables tables = calc::loadTables(request.width, b.folder());
    const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
    const calc::QuantityValues shown = calc::quantityValues(spectrum, quantity, tables);
    // Only the listed fields are filled, so a byte match shows the calculation writes nothing else
    // into a fresh record.
    auto byHand = std::make_unique<calc::CalcState>();
    byHand->TubeVoltage = request.kv;
    byHand->TargetAngle = request.angleDeg;
    byHand->InherentFilterAl = request.inherentAlMm * 0.1;
    byHand->AddedFilterAl = request.addedAlMm * 0.1;
    byHand->AddedFilterCu = request.addedCuMm * 0.1;
    byHand->RectifierMode = request.waveform;
    byHand->ChannelWidthMode = request.width;
    byHand->QuantityMode = quantity;
    // Spectra are copied for channels 1..channelCount and coefficients for 1..records of the table
    // layout; index 0 and entries beyond stay as default-constructed.
    for (int i = 1; i <= calc::channelCount(request.width); ++i) {
        const auto k = static_cast<std::size_t>(i);
        byHand->Spectrum[k] = shown.values[k];
        byHand->StepSpectrum[k] = spectrum.stepSpectrum[k];
    }
    byHand->SpectrumMax = shown.maximum;
    for (int i = 1; i <= calc::tableLayout(request.width).records; ++i) {
        const auto k = static_cast<std::size_t>(i);
        byHand->MuTungsten[k] = tables.columns.tungsten[k];
        byHand->MuAluminium[k] = tables.columns.aluminium[k];
        byHand->MuCopper[k] = tables.columns.copper[k];
        byHand->MuEnAir[k] = tables.columns.air[k];
    }

    QVERIFY(b.state->SpectrumMax > 0);
    // Byte comparison covers every field, including unset ones such as the reference and filter
    // rows.
    QVERIFY(stateBytes(*b.state) == stateBytes(*byHand));
}

void TestWindowCalculation::refusedCalculationLeavesTheRecordByteForByte_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<calc::ErrorKind>("kind");
    QTest::addRow("missing table") << "table" << calc::ErrorKind::TableMissing;
    QTest::addRow("all absorbed") << "absorbed" << calc::ErrorKind::AllFiltered;
    QTest::addRow("target angle without spectrum") << "angle" << calc::ErrorKind::BadAngle;
    QTest::addRow("result file not writable") << "result" << calc::ErrorKind::ResultWrite;
}

void TestWindowCalculation::refusedCalculationLeavesTheRecordByteForByte()
{
    QFETCH(QString, refusal);
    QFETCH(calc::ErrorKind, kind);
    // A record that already holds a spectrum (0.5 keV), a pending reference and a material
    // filter row, so that any stage writing into it would show.
    Bench b;
    // The first run at 0.5 keV leaves a held file and a Medium width in the record, which the
    // refused run must not replace.
    b.run();
    b.state->ReferenceMode = calc::Reference::Next;
    b.state->FilterMu[2][7] = 0.25;
    b.state->MaterialName = "kept";
    const std::string before = stateBytes(*b.state);
    const QByteArray digest = b.record.digest();

    b.request.kv = 120;
    b.request.waveform = calc::Waveform::SinglePhase;
    b.request.width = calc::ChannelWidth::Fine;
    b.request.addedAlMm = 1;
    b.state->QuantityMode = calc::Quantity::Exposure;
    // Snapshot after the quantity is changed: the refused run must leave even this pre-run edit
    // and the pending reference as they are.
    const std::string beforeQuantity = stateBytes(*b.state);
    if (refusal == "table") {
        // The request is now Fine, whose table is MUs02.dat, so removing it makes loading fail.
        std::filesystem::remove(b.folder() / "MUs02.dat");
    } else if (refusal == "absorbed") {
        b.request.addedCuMm = 1e6;
    } else if (refusal == "angle") {
        b.request.angleDeg = 0;
    } else {
        // A folder that does not exist makes the result write fail after the spectrum could be
        // computed.
        b.places.resultFile = b.folder() / "missing" / "B_SPCTL.temp";
    }

    try {
        b.run();
        QFAIL("the calculation was not refused");
    } catch (const calc::CalcError &error) {
        QCOMPARE(error.kind(), kind);
    }
    // Proves the quantity change reaches the bytes, so the next check would notice a run that
    // reset it.
    QVERIFY(before != beforeQuantity);
    QVERIFY(stateBytes(*b.state) == beforeQuantity);
    QCOMPARE(b.record.digest(), digest);
    // The width stays Medium from the first run although the refused request asked for Fine.
    QCOMPARE(b.record.width(), std::optional(calc::ChannelWidth::Medium));
}

void TestWindowCalculation::twoThreadsGetTheSequentialResults()
{
    Bench first(150, calc::ChannelWidth::Fine);
    first.request.waveform = calc::Waveform::SinglePhase;
    first.state->QuantityMode = calc::Quantity::Exposure;
    Bench second(60, calc::ChannelWidth::Medium);
    second.request.waveform = calc::Waveform::ThreePhase12Peak;
    second.request.addedAlMm = 2;
    second.state->QuantityMode = calc::Quantity::EnergyFluence;
    first.run();
    second.run();
    const std::string firstAlone = stateBytes(*first.state);
    const std::string secondAlone = stateBytes(*second.state);
    // The two settings differ enough that a mix-up between the threads would change the bytes.
    QVERIFY(firstAlone != secondAlone);

    // Several rounds, so that the two calculations overlap in different stages.
    for (int round = 0; round < 4; ++round) {
        // A fresh record each round so leftovers from the previous round cannot hide a wrong
        // result. The quantity is set again since only the Bench constructor set it.
        first.state = std::make_unique<calc::CalcState>();
        first.state->QuantityMode = calc::Quantity::Exposure;
        second.state = std::make_unique<calc::CalcState>();
        second.state->QuantityMode = calc::Quantity::EnergyFluence;
        // Each thread uses only its own Bench, state and folder; the threads share nothing but
        // what calculateSpectrum touches internally.
        std::thread a([&] { first.run(); });
        std::thread c([&] { second.run(); });
        a.join();
        c.join();
        // The round number is printed so a failure shows which overlap broke.
        QVERIFY2(stateBytes(*first.state) == firstAlone, qPrintable(QString::number(round)));
        QVERIFY2(stateBytes(*second.state) == secondAlone, qPrintable(QString::number(round)));
    }
}

void TestWindowCalculation::qualityIsThePhotonFluencesWhateverTheQuantity()
{
    std::optional<calc::BeamQuality> first;
    for (const calc::Quantity quantity :
         {calc::Quantity::PhotonFluence, calc::Quantity::Exposure, calc::Quantity::EnergyFluence}) {
        Bench b;
        b.state->QuantityMode = quantity;
        // Returned beam quality, computed by the calculation itself, for each quantity in turn.
        const std::optional<calc::BeamQuality> q = b.run();
        QVERIFY(q.has_value());
        // Photon fluence comes first, so on the first pass b.state->Spectrum holds photon fluence
        // and can be checked against testsupport::beamQuality.
        if (!first) {
            // Photon fluence is also what the graph shows: the same figures from the record.
            const calc::BeamQuality shown =
                testsupport::beamQuality(b.state->Spectrum, *b.state, calc::ChannelWidth::Medium);
            QCOMPARE(q->hvl1AlMm, shown.hvl1AlMm);
            QCOMPARE(q->meanEnergyKeV, shown.meanEnergyKeV);
            first = q;
        } else {
            // Exposure and energy fluence runs must give the same four figures as the
            // photon-fluence run.
            QCOMPARE(q->hvl1AlMm, first->hvl1AlMm);
            QCOMPARE(q->hvl2CuMm, first->hvl2CuMm);
            QCOMPARE(q->effectiveEnergyKeV, first->effectiveEnergyKeV);
            QCOMPARE(q->meanEnergyKeV, first->meanEnergyKeV);
        }
    }
}

// No QApplication is created, since these tests run the calculation without widgets. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_APPLESS_MAIN(TestWindowCalculation)
#include "test_windowcalculation.moc"
