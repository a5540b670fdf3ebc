/*
 * Tests the whole spectrum calculation against synthetic attenuation tables written into a
 * temporary folder. Each test builds a Bench, which writes the tables, points the context at that
 * folder and a result file inside it, and fills a CalcState with default settings; run() then
 * passes both to calcSpectrum. The checks cover the result file's text, the state's Spectrum and
 * SpectrumMax, and the order in which the context's fluence, yield and plot hooks are called.
 * Refused inputs must throw a CalcError of the expected kind and leave the earlier file and
 * maximum as they were.
 */
#include <memory>

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "calcerror.h"
#include "filtration.h"
#include "numberformat.h"
#include "resultfile.h"
#include "spectrumcalc.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"

using testsupport::readText;

namespace {

/// A working folder with synthetic tables, and a state with the window's defaults.
struct Bench
{
    // QTemporaryDir deletes the folder and everything in it when the Bench is destroyed, so each
    // Bench starts with only its own tables.
    QTemporaryDir dir;
    // Held behind a pointer; stagesRunInOrder checks that the plot hook receives this exact object
    // by comparing its address with state.get().
    std::unique_ptr<calc::CalcState> state = std::make_unique<calc::CalcState>();
    calc::CalcContext context;

    // The defaults are 100 kV and width mode 2, which the rows of this file treat as 0.5 keV
    // channels; mode 1 is 0.2 keV and mode 3 is 1.0 keV.
    explicit Bench(double kv = 100, int widthMode = 2)
    {
        testsupport::writeSyntheticTables(folder());
        context.dataDir = folder();
        context.resultFile = folder() / "B_SPCTL.temp";
        state->TubeVoltage = kv;
        state->TargetAngle = 12;
        // Written as a count times 0.1, the same scaling aluminiumLayersAddUp uses, so that 2.5
        // here plus 1 added there matches 3.5 inherent.
        state->InherentFilterAl = 2.5 * 0.1;
        state->ChannelWidthMode = static_cast<calc::ChannelWidth>(widthMode);
        state->RectifierMode = calc::Waveform::ConstantPotential;
        state->QuantityMode = calc::Quantity::PhotonFluence;
    }

    std::filesystem::path folder() const { return testsupport::folderOf(dir); }

    QStringList resultLines() const
    {
        // Every line of the result file ends in CR LF, so splitting on "\r\n" leaves an empty
        // final element.
        return QString::fromStdString(readText(context.resultFile)).split("\r\n");
    }

    void run() { calc::calcSpectrum(*state, context); }
};

// Returns the largest Spectrum value over channels 2 to last. Channel 1 is skipped because it
// stays zero, and if last is below 2 the result is 0.
double maxOver(const calc::CalcState &s, int last)
{
    double m = 0;
    for (int i = 2; i <= last; ++i) {
        m = std::max(m, s.Spectrum[static_cast<std::size_t>(i)]);
    }
    return m;
}

} // namespace

class TestSpectrumCalc final : public QObject
{
    Q_OBJECT

private slots:
    void resultFileLayout_data();
    void resultFileLayout();
    void quantities_data();
    void quantities();
    void aluminiumLayersAddUp();
    void materialFiltersOnlyWhenCounted();
    void referenceCycle();
    void usedStateGivesWhatAFreshOneGives_data();
    void usedStateGivesWhatAFreshOneGives();
    void stagesRunInOrder();
    void refusedInputsLeaveEverything_data();
    void refusedInputsLeaveEverything();
    void anglesInsideTheOpenIntervalAreAccepted_data();
    void anglesInsideTheOpenIntervalAreAccepted();
    void unwritableResultFile();
};

void TestSpectrumCalc::resultFileLayout_data()
{
    // lines is the channel count plus one scale line: 300 + 1 = 301 at 0.5 keV, 150 + 1 = 151 at
    // 1.0 keV and 750 + 1 = 751 at 0.2 keV.
    QTest::addColumn<double>("kv");
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("probeLine");
    QTest::addColumn<QString>("probe");

    QTest::newRow("80 kV 0.5 keV: first line") << 80.0 << 2 << 301 << 1 << "0000.5, 0.00000";
    QTest::newRow("80 kV 0.5 keV: channel at the voltage")
        << 80.0 << 2 << 301 << 160 << "0080.0, 0.00000";
    QTest::newRow("80 kV 0.5 keV: last channel") << 80.0 << 2 << 301 << 300 << "0150.0, 0.00000";
    QTest::newRow("1.0 keV: energy is the channel") << 100.0 << 3 << 151 << 1 << "0001.0, 0.00000";
    QTest::newRow("1.0 keV: last") << 100.0 << 3 << 151 << 150 << "0150.0, 0.00000";
    QTest::newRow("100 kV 0.2 keV: channel 500 not computed")
        << 100.0 << 1 << 751 << 500 << "0100.0, 0.00000";
    QTest::newRow("0.2 keV: residue-free energy") << 100.0 << 1 << 751 << 3 << "0000.6, 0.00000";
}

void TestSpectrumCalc::resultFileLayout()
{
    QFETCH(double, kv);
    QFETCH(int, widthMode);
    QFETCH(int, lines);
    QFETCH(int, probeLine);
    QFETCH(QString, probe);
    Bench b(kv, widthMode);
    b.state->QuantityMode =
        calc::Quantity::Exposure; // the file holds fluence whatever the quantity
    b.run();
    const QStringList text = b.resultLines();
    QCOMPARE(text.size(), lines + 1); // the last CR LF leaves an empty tail
    QVERIFY(text.last().isEmpty());
    QCOMPARE(text.at(probeLine - 1), probe);
    // The scale line is the only line that starts with a blank instead of a padded energy.
    QVERIFY(text.at(lines - 1).startsWith(' '));
    // The fluence is normalised to its own maximum, so at least one channel reads exactly 1.00000.
    QVERIFY(text.filter(QStringLiteral(", 1.00000")).size() >= 1);
    // The scale line: a blank, then 1000 times the photon-fluence maximum as a plain number.
    Bench fluence(kv, widthMode);
    fluence.run();
    // The scale comes from a separate photon-fluence run, because this run's SpectrumMax holds the
    // maximum of exposure.
    const double scale = 1000 * fluence.state->SpectrumMax;
    QCOMPARE(text.at(lines - 1), QString::fromStdString(" " + calc::plainNumber(scale)));
    // Reading the number back must reproduce the scale to within a relative 1e-14.
    QVERIFY(testsupport::closeRelative(text.at(lines - 1).toDouble(), scale, 1e-14));
}

void TestSpectrumCalc::quantities_data()
{
    QTest::addColumn<int>("quantity");
    // Each row holds the enum's integer value: 2 for exposure and 3 for energy fluence.
    QTest::newRow("exposure") << 2;
    QTest::newRow("energy fluence") << 3;
}

void TestSpectrumCalc::quantities()
{
    QFETCH(int, quantity);
    Bench fluence;
    fluence.run();
    const std::string fluenceFile = readText(fluence.context.resultFile);
    Bench other;
    other.state->QuantityMode = static_cast<calc::Quantity>(quantity);
    other.run();
    // The result file holds the normalised fluence whatever the quantity.
    QCOMPARE(readText(other.context.resultFile), fluenceFile);
    // SpectrumMax follows the converted spectrum. At 100 kV with 0.5 keV channels, channels 2 to
    // 200 cover the computed range.
    QCOMPARE(other.state->SpectrumMax, maxOver(*other.state, 200));
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double E = i * 0.5;
        // Exposure is E × MuEnAir × fluence and energy fluence is E × fluence, with E = i × 0.5
        // keV; for example, channel 40 gives E = 20.
        const double factor = quantity == 2 ? E * other.state->MuEnAir[k] : E;
        QVERIFY(testsupport::closeRelative(other.state->Spectrum[k],
                                           factor * fluence.state->Spectrum[k], 1e-14));
    }
}

// Inherent 2.5 plus added 1 must attenuate exactly like inherent 3.5 alone, within 1e-12, so only
// the total aluminium thickness counts.
void TestSpectrumCalc::aluminiumLayersAddUp()
{
    Bench split;
    split.state->AddedFilterAl = 1 * 0.1;
    split.run();
    Bench whole;
    whole.state->InherentFilterAl = 3.5 * 0.1;
    whole.run();
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        QVERIFY(
            testsupport::closeRelative(split.state->Spectrum[k], whole.state->Spectrum[k], 1e-12));
    }
}

// Filter slot 2 is given mu 5 and thickness 0.1. With ExtraFilterCount at its default the slot has
// no effect at all, so the two spectra must compare equal.
void TestSpectrumCalc::materialFiltersOnlyWhenCounted()
{
    Bench plain;
    plain.run();
    Bench ignored;
    for (int i = 1; i <= 300; ++i) {
        ignored.state->FilterMu[2][static_cast<std::size_t>(i)] = 5;
    }
    ignored.state->FilterThickness[2] = 0.1;
    ignored.run();
    QCOMPARE(ignored.state->Spectrum, plain.state->Spectrum);

    // Raising the count to 2 brings slot 2 in, and 5 × 0.1 = 0.5 multiplies every channel by
    // exp(-0.5).
    ignored.state->ExtraFilterCount = 2;
    ignored.run();
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        QVERIFY(testsupport::closeRelative(ignored.state->Spectrum[k],
                                           plain.state->Spectrum[k] * std::exp(-0.5), 1e-12));
    }
}

void TestSpectrumCalc::referenceCycle()
{
    Bench b(100);
    // Next stores this run's maximum as ReferenceMax and switches the mode to Fixed.
    b.state->ReferenceMode = calc::Reference::Next;
    b.run();
    QCOMPARE(b.state->ReferenceMode, calc::Reference::Fixed);
    const double reference = b.state->SpectrumMax;
    QCOMPARE(b.state->ReferenceMax, reference);

    b.state->TubeVoltage = 80;
    b.run();
    // While the mode is Fixed, SpectrumMax reports the stored reference even though the 80 kV
    // spectrum peaks lower.
    QCOMPARE(b.state->SpectrumMax, reference);
    QVERIFY(maxOver(*b.state, 300) < reference);
    // The result file is still normalised to its own maximum.
    QVERIFY(b.resultLines().filter(", 1.00000").size() >= 1);
}

void TestSpectrumCalc::usedStateGivesWhatAFreshOneGives_data()
{
    QTest::addColumn<int>("previousWidth");
    QTest::addColumn<double>("previousKv");
    QTest::addColumn<int>("nextWidth");
    QTest::addColumn<double>("nextKv");

    // Each row switches width and voltage between two runs on the same state. Most rows go from
    // more computed channels to fewer, so anything the first run leaves behind would show up.
    QTest::newRow("0.2 -> 0.5 keV, 150 -> 100 kV") << 1 << 150.0 << 2 << 100.0;
    QTest::newRow("0.2 -> 0.5 keV at 100 kV") << 1 << 100.0 << 2 << 100.0;
    QTest::newRow("0.5 -> 1.0 keV, 120 -> 80 kV") << 2 << 120.0 << 3 << 80.0;
    QTest::newRow("1.0 -> 0.2 keV, 150 -> 60 kV") << 3 << 150.0 << 1 << 60.0;
    QTest::newRow("0.5 keV, 150 -> 40 kV") << 2 << 150.0 << 2 << 40.0;
}

void TestSpectrumCalc::usedStateGivesWhatAFreshOneGives()
{
    QFETCH(int, previousWidth);
    QFETCH(double, previousKv);
    QFETCH(int, nextWidth);
    QFETCH(double, nextKv);
    Bench used(previousKv, previousWidth);
    used.run();
    used.state->TubeVoltage = nextKv;
    used.state->ChannelWidthMode = static_cast<calc::ChannelWidth>(nextWidth);
    used.run();
    Bench fresh(nextKv, nextWidth);
    fresh.run();

    // Every channel of the new width must match bit for bit, not merely within a tolerance.
    for (int i = 1; i <= calc::channelCount(fresh.state->ChannelWidthMode); ++i) {
        const auto k = static_cast<std::size_t>(i);
        QVERIFY2(used.state->Spectrum[k] == fresh.state->Spectrum[k],
                 qPrintable(QStringLiteral("channel %1").arg(i)));
    }
    QCOMPARE(used.state->SpectrumMax, fresh.state->SpectrumMax);
    // The result files must also be identical, including the channel count and the scale line.
    QCOMPARE(readText(used.context.resultFile), readText(fresh.context.resultFile));
}

void TestSpectrumCalc::stagesRunInOrder()
{
    Bench b;
    b.state->QuantityMode = calc::Quantity::EnergyFluence;
    QStringList calls;
    calc::ChannelArray fluence{};
    // This hook runs only after the result file has been written. Because the Bench is fresh, the
    // exists check proves the file was written in this run.
    b.context.fluence = [&](const calc::CalcState &s) {
        calls << "fluence";
        QVERIFY(std::filesystem::exists(b.context.resultFile));
        fluence = s.Spectrum;
    };
    b.context.yield = [&] {
        // At the yield the file is complete and the spectrum is still photon fluence.
        calls << "yield";
        QVERIFY(std::filesystem::exists(b.context.resultFile));
        // When yield is called, SpectrumMax is still the photon-fluence maximum, before conversion
        // to the requested quantity.
        QCOMPARE(b.state->SpectrumMax, maxOver(*b.state, 200));
    };
    b.context.plot = [&](const calc::CalcState &s) {
        calls << "plot";
        QCOMPARE(&s, b.state.get());
    };
    b.run();
    // The hooks must be called exactly once each, in this order.
    QCOMPARE(calls, QStringList({"fluence", "yield", "plot"}));
    // The hook saw the photon fluence the energy fluence was converted from.
    for (int i = 2; i <= 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // E × photon fluence, with E = i × 0.5, compared exactly against what the fluence hook
        // copied.
        QCOMPARE(b.state->Spectrum[k], i * 0.5 * fluence[k]);
    }
}

void TestSpectrumCalc::refusedInputsLeaveEverything_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("kind");

    // Angles must lie strictly between 0 and 90. 200 is refused even though its tangent is
    // positive, so the check is on the angle itself.
    QTest::newRow("angle 0") << "angle 0" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("negative angle") << "angle -5" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 180") << "angle 180" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 90, the upper bound") << "angle 90" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle just above 90") << "angle 90.001" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 200, positive tangent") << "angle 200" << int(calc::ErrorKind::BadAngle);
    QTest::newRow("angle 360") << "angle 360" << int(calc::ErrorKind::BadAngle);
    // An infinite thickness is BadInput, 1e6 of copper removes every channel (AllFiltered), and
    // -1e6 of aluminium overflows.
    QTest::newRow("infinite thickness") << "inf al" << int(calc::ErrorKind::BadInput);
    QTest::newRow("everything filtered") << "thick cu" << int(calc::ErrorKind::AllFiltered);
    QTest::newRow("negative thickness overflows")
        << "negative al" << int(calc::ErrorKind::Overflow);
    QTest::newRow("table missing") << "no table" << int(calc::ErrorKind::TableMissing);
    QTest::newRow("table short") << "short table" << int(calc::ErrorKind::TableFormat);
}

void TestSpectrumCalc::refusedInputsLeaveEverything()
{
    QFETCH(QString, change);
    QFETCH(int, kind);
    Bench b;
    b.run();
    const std::string previous = readText(b.context.resultFile);
    const double previousMax = b.state->SpectrumMax;

    if (change.startsWith("angle")) {
        // mid(6) skips the "angle " prefix, so "angle -5" gives -5.
        b.state->TargetAngle = change.mid(6).toDouble();
    } else if (change == "inf al") {
        b.state->AddedFilterAl = std::numeric_limits<double>::infinity();
    } else if (change == "thick cu") {
        b.state->AddedFilterCu = 1e6;
    } else if (change == "negative al") {
        b.state->AddedFilterAl = -1e6;
    } else if (change == "no table") {
        std::filesystem::remove(b.folder() / "MUs05.dat");
    } else {
        // A header and a single five-value row are enough to be refused as a format error instead
        // of a missing table.
        testsupport::writeText(b.folder() / "MUs05.dat", "header\n0.5, 1, 2, 3, 4\n");
    }
    // This hook fails the test if it is reached, so every refusal must happen before the fluence
    // stage.
    b.context.fluence = [](const calc::CalcState &) {
        QFAIL("a refused calculation showed its fluence");
    };
    try {
        b.run();
        QFAIL("the calculation was not refused");
    } catch (const calc::CalcError &e) {
        QCOMPARE(int(e.kind()), kind);
    }
    // The first run's file and maximum must survive the refused run unchanged.
    QCOMPARE(readText(b.context.resultFile), previous);
    QCOMPARE(b.state->SpectrumMax, previousMax);
    // Nothing but the result file is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(b.folder())) {
        ++files;
    }
    // The tables plus the result file give 3 entries, or 2 after a table is deleted; any extra
    // entry would be a file left behind by the refused run.
    QCOMPARE(files, change == "no table" ? 2 : 3);
}

void TestSpectrumCalc::anglesInsideTheOpenIntervalAreAccepted_data()
{
    QTest::addColumn<double>("angle");

    // Values just inside both ends of the open interval must be accepted.
    QTest::newRow("just above 0") << 0.001;
    QTest::newRow("the window's default") << 12.0;
    QTest::newRow("45") << 45.0;
    QTest::newRow("just below 90") << 89.999;
}

void TestSpectrumCalc::anglesInsideTheOpenIntervalAreAccepted()
{
    QFETCH(double, angle);
    Bench b;
    b.state->TargetAngle = angle;
    b.run();
    // Even at 89.999, where the cotangent is tiny, the maximum must stay positive and finite.
    QVERIFY(b.state->SpectrumMax > 0);
    QVERIFY(std::isfinite(b.state->SpectrumMax));
}

void TestSpectrumCalc::unwritableResultFile()
{
    Bench b;
    // A folder path through a regular file cannot be created, even as root.
    testsupport::writeText(b.folder() / "plain", "x");
    // The path runs through the regular file "plain", so the result file cannot be created there.
    b.context.resultFile = b.folder() / "plain" / "B_SPCTL.temp";
    b.context.fluence = [](const calc::CalcState &) {
        QFAIL("a refused calculation showed its fluence");
    };
    try {
        b.run();
        QFAIL("the write did not fail");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::ResultWrite);
        // The error message names the path it failed to write.
        QVERIFY(QString::fromStdString(e.what()).contains("plain/B_SPCTL.temp"));
    }
    // The same text written where it can be is complete, CR LF throughout.
    b.context.resultFile = b.folder() / "B_SPCTL.temp";
    // With the hook cleared, the run goes ahead without calling any fluence hook.
    b.context.fluence = nullptr;
    b.run();
    const std::string text = readText(b.context.resultFile);
    // 300 channels plus the scale line give 301 lines, and an equal count of CR and LF means no
    // bare LF appears anywhere.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 301L);
    QCOMPARE(std::count(text.begin(), text.end(), '\r'), 301L);
}

QTEST_APPLESS_MAIN(TestSpectrumCalc)
#include "test_spectrumcalc.moc"
