/*
 * Tests `calc::Inputs`, `calc::applyInputs` and `calc::calculate` by comparing whole `CalcState`
 * records byte for byte through `stateBytes`. Each test builds its own `TableFolder`, a temporary
 * folder holding the synthetic tables, whose `CalcContext` points both the data directory and the
 * result file into that folder. The tests check that `calculate` equals a hand-made mm to cm
 * conversion followed by `calcSpectrum`. They also check that every refusal leaves the caller's
 * state untouched, and that two calculations on separate threads match their sequential results.
 * The rest check that a table read beforehand and passed in `context.table` gives the file's
 * result, and that a table of another layout is refused with `BadInput`.
 */
#include <memory>
#include <string>
#include <thread>

#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "calcerror.h"
#include "inputs.h"
#include "spectrumcalc.h"
#include "tablefixture.h"
#include "tempfolder.h"

// Lets `calc::Inputs` serve as a QTest data column, so the `_data` slots can add it with `addRow`
// and the tests can read it back with `QFETCH`.
Q_DECLARE_METATYPE(calc::Inputs)

namespace {

/// Every field of a state as its bytes, in declaration order: two states give the same text
/// exactly when they are byte for byte alike (a NaN, a -0.0 and every unused slot included).
std::string stateBytes(const calc::CalcState &s)
{
    std::string bytes;
    // Appends exactly `sizeof field` bytes of the field's object representation, so padding and
    // the bit patterns of doubles count, not just their values.
    const auto add = [&bytes](const auto &field) {
        bytes.append(reinterpret_cast<const char *>(&field), sizeof field);
    };
    add(s.TubeVoltage);
    add(s.TargetAngle);
    add(s.InherentFilterAl);
    add(s.AddedFilterAl);
    add(s.AddedFilterCu);
    add(s.ChannelWidthMode);
    add(s.RectifierMode);
    add(s.QuantityMode);
    add(s.ReferenceMode);
    add(s.ReferenceMax);
    add(s.SpectrumMax);
    add(s.ExtraFilterCount);
    // The name goes in as its characters followed by a newline rather than as object bytes, so two
    // equal names compare equal wherever each string keeps its text.
    bytes += s.MaterialName + '\n';
    add(s.Spectrum);
    add(s.StepSpectrum);
    add(s.MuTungsten);
    add(s.MuAluminium);
    add(s.MuCopper);
    add(s.MuEnAir);
    add(s.FilterMu);
    add(s.FilterThickness);
    return bytes;
}

/// A working folder with the synthetic tables.
struct TableFolder
{
    // Removed with its contents when the fixture is destroyed, so each test starts from freshly
    // written tables and can delete files without affecting the others.
    QTemporaryDir dir;
    // Tests that need a variant copy this context first, so the fixture's own paths stay as set
    // here.
    calc::CalcContext context;

    TableFolder()
    {
        // The tables are written before the context points at the folder, so a calculation never
        // sees an empty data directory.
        testsupport::writeSyntheticTables(folder());
        context.dataDir = folder();
        // The result file lies inside the temporary folder too; the "result" refusal row redirects
        // a copy of the context to a subfolder that does not exist.
        context.resultFile = folder() / "B_SPCTL.temp";
    }

    std::filesystem::path folder() const { return testsupport::folderOf(dir); }
};

// Sets only these five fields; every other field keeps the default that
// `defaultsAreTheMainWindows` checks (angle 12, inherent 2.5 mm Al, no copper, no filters).
calc::Inputs inputsOf(double kv, calc::Waveform waveform, calc::ChannelWidth width,
                      calc::Quantity quantity, double addedAlMm)
{
    calc::Inputs inputs;
    inputs.tubeVoltage = kv;
    inputs.waveform = waveform;
    inputs.width = width;
    inputs.quantity = quantity;
    inputs.addedFilterAlMm = addedAlMm;
    return inputs;
}

} // namespace

/// `calc::Inputs` and `calc::calculate`: a caller's own inputs and state, one conversion of mm to
/// cm, nothing changed by a refusal, independent calculations on several threads.
class TestCalculate final : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreTheMainWindows();
    void inputsReachTheStateInCentimetres();
    void calculateEqualsTheProcedureOnTheSameState_data();
    void calculateEqualsTheProcedureOnTheSameState();
    void refusedCalculationLeavesTheStateByteForByte_data();
    void refusedCalculationLeavesTheStateByteForByte();
    void twoThreadsGetTheSequentialResults();
    void tableReadBeforehandGivesTheFilesResult_data();
    void tableReadBeforehandGivesTheFilesResult();
    void tableOfAnotherLayoutIsRefused_data();
    void tableOfAnotherLayoutIsRefused();
};

void TestCalculate::defaultsAreTheMainWindows()
{
    const calc::Inputs inputs;
    QCOMPARE(inputs.tubeVoltage, 100.0);
    QCOMPARE(inputs.targetAngle, 12.0);
    QCOMPARE(inputs.inherentFilterAlMm, 2.5);
    QCOMPARE(inputs.addedFilterAlMm, 0.0);
    QCOMPARE(inputs.addedFilterCuMm, 0.0);
    QVERIFY(inputs.waveform == calc::Waveform::ConstantPotential);
    QVERIFY(inputs.width == calc::ChannelWidth::Medium);
    QVERIFY(inputs.quantity == calc::Quantity::PhotonFluence);
    QCOMPARE(inputs.filters.count, 0);
}

void TestCalculate::inputsReachTheStateInCentimetres()
{
    // Worked example for the checks below: 1.5 mm of added aluminium must arrive as 0.15 cm, 2.5
    // mm inherent as 0.25 cm and 0.3 mm copper as 0.03 cm.
    calc::Inputs inputs = inputsOf(80, calc::Waveform::SinglePhase, calc::ChannelWidth::Fine,
                                   calc::Quantity::Exposure, 1.5);
    inputs.targetAngle = 17;
    inputs.inherentFilterAlMm = 2.5;
    inputs.addedFilterCuMm = 0.3;
    auto state = std::make_unique<calc::CalcState>();
    // Only copies and converts the inputs into the state; no spectrum is calculated here.
    calc::applyInputs(inputs, *state);
    QCOMPARE(state->TubeVoltage, 80.0);
    QCOMPARE(state->TargetAngle, 17.0);
    // The window's and the command line's conversion: the value in mm times 0.1.
    QCOMPARE(state->InherentFilterAl, 2.5 * 0.1);
    QCOMPARE(state->AddedFilterAl, 1.5 * 0.1);
    QCOMPARE(state->AddedFilterCu, 0.3 * 0.1);
    // The three modes are copied unchanged, with no conversion.
    QCOMPARE(state->RectifierMode, calc::Waveform::SinglePhase);
    QCOMPARE(state->ChannelWidthMode, calc::ChannelWidth::Fine);
    QCOMPARE(state->QuantityMode, calc::Quantity::Exposure);
}

void TestCalculate::calculateEqualsTheProcedureOnTheSameState_data()
{
    QTest::addColumn<calc::Inputs>("inputs");
    QTest::addRow("defaults") << calc::Inputs{};
    QTest::addRow("0.2 keV, single-phase, exposure") << inputsOf(
        70, calc::Waveform::SinglePhase, calc::ChannelWidth::Fine, calc::Quantity::Exposure, 1);
    QTest::addRow("1.0 keV, 12-peak, energy fluence")
        << inputsOf(150, calc::Waveform::ThreePhase12Peak, calc::ChannelWidth::Coarse,
                    calc::Quantity::EnergyFluence, 0);
}

void TestCalculate::calculateEqualsTheProcedureOnTheSameState()
{
    QFETCH(calc::Inputs, inputs);
    TableFolder tables;
    // No file is written, so only the two states are compared.
    tables.context.writeResultFile = false;

    auto byInputs = std::make_unique<calc::CalcState>();
    calc::calculate(inputs, *byInputs, tables.context);

    // Repeats what `calculate` must do by hand (each mm value times 0.1, modes copied), then runs
    // `calcSpectrum`; identical bytes show `calculate` adds nothing else to the state.
    auto byHand = std::make_unique<calc::CalcState>();
    byHand->TubeVoltage = inputs.tubeVoltage;
    byHand->TargetAngle = inputs.targetAngle;
    byHand->InherentFilterAl = inputs.inherentFilterAlMm * 0.1;
    byHand->AddedFilterAl = inputs.addedFilterAlMm * 0.1;
    byHand->AddedFilterCu = inputs.addedFilterCuMm * 0.1;
    byHand->RectifierMode = inputs.waveform;
    byHand->ChannelWidthMode = inputs.width;
    byHand->QuantityMode = inputs.quantity;
    calc::calcSpectrum(*byHand, tables.context);

    // Guards against both paths agreeing only because each produced an empty spectrum.
    QVERIFY(byInputs->SpectrumMax > 0);
    QVERIFY(stateBytes(*byInputs) == stateBytes(*byHand));
}

void TestCalculate::refusedCalculationLeavesTheStateByteForByte_data()
{
    // The text picks which fault the test provokes; the second column is the `ErrorKind` that
    // fault must raise.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<calc::ErrorKind>("kind");
    QTest::addRow("missing table") << "table" << calc::ErrorKind::TableMissing;
    QTest::addRow("all absorbed") << "absorbed" << calc::ErrorKind::AllFiltered;
    QTest::addRow("target angle without spectrum") << "angle" << calc::ErrorKind::BadAngle;
    QTest::addRow("result file not writable") << "result" << calc::ErrorKind::ResultWrite;
}

void TestCalculate::refusedCalculationLeavesTheStateByteForByte()
{
    QFETCH(QString, refusal);
    QFETCH(calc::ErrorKind, kind);
    TableFolder tables;

    // A state that already holds a spectrum (0.5 keV), a pending reference and a material
    // filter row, so that any stage writing into it would show.
    auto state = std::make_unique<calc::CalcState>();
    // Fills the state with a real default calculation first, so a refusal that wrote any stage
    // would change bytes that are already set.
    calc::calculate(calc::Inputs{}, *state, tables.context);
    state->ReferenceMode = calc::Reference::Next;
    state->FilterMu[2][7] = 0.25;
    state->MaterialName = "kept";
    const std::string before = stateBytes(*state);

    calc::Inputs inputs = inputsOf(120, calc::Waveform::SinglePhase, calc::ChannelWidth::Fine,
                                   calc::Quantity::Exposure, 1);
    // A copy, so that only the "result" row's redirected result file differs from the fixture.
    calc::CalcContext context = tables.context;
    if (refusal == "table") {
        // Deletes the table the Fine-width inputs are expected to read, so loading it fails with
        // `TableMissing`.
        std::filesystem::remove(tables.folder() / "MUs02.dat");
    } else if (refusal == "absorbed") {
        // 1e6 mm of copper (1e5 cm) absorbs every channel, which gives `AllFiltered`.
        inputs.addedFilterCuMm = 1e6;
    } else if (refusal == "angle") {
        // An angle of 0 degrees is refused as `BadAngle`.
        inputs.targetAngle = 0;
    } else {
        // The parent folder `missing` is never created, so the result file cannot be written and
        // the refusal comes at the very last stage.
        context.resultFile = tables.folder() / "missing" / "B_SPCTL.temp";
    }

    try {
        calc::calculate(inputs, *state, context);
        // Reached only if no `CalcError` was thrown; any other exception type escapes the `catch`
        // and fails the test too.
        QFAIL("the calculation was not refused");
    } catch (const calc::CalcError &error) {
        QCOMPARE(error.kind(), kind);
    }
    // Holds for all four rows, the failed result write included, so `calculate` must not commit
    // anything to the caller's state before every stage, file writing included, has succeeded.
    QVERIFY(stateBytes(*state) == before);
}

void TestCalculate::twoThreadsGetTheSequentialResults()
{
    TableFolder tables;
    // With file writing off, the two threads below do not both write the one result file the
    // shared context names.
    tables.context.writeResultFile = false;
    const calc::Inputs first = inputsOf(150, calc::Waveform::SinglePhase, calc::ChannelWidth::Fine,
                                        calc::Quantity::Exposure, 0);
    const calc::Inputs second =
        inputsOf(60, calc::Waveform::ThreePhase12Peak, calc::ChannelWidth::Medium,
                 calc::Quantity::EnergyFluence, 2);

    auto firstAlone = std::make_unique<calc::CalcState>();
    auto secondAlone = std::make_unique<calc::CalcState>();
    calc::calculate(first, *firstAlone, tables.context);
    calc::calculate(second, *secondAlone, tables.context);
    // Makes sure the two inputs really give different states, so a result crossing from one thread
    // to the other would be caught.
    QVERIFY(stateBytes(*firstAlone) != stateBytes(*secondAlone));

    // Several rounds, so that the two calculations overlap in different stages.
    for (int round = 0; round < 4; ++round) {
        auto firstState = std::make_unique<calc::CalcState>();
        auto secondState = std::make_unique<calc::CalcState>();
        // Both lambdas capture by reference and share `tables.context`; each thread writes only
        // its own state object.
        std::thread a([&] { calc::calculate(first, *firstState, tables.context); });
        std::thread b([&] { calc::calculate(second, *secondState, tables.context); });
        a.join();
        b.join();
        // On failure the message names the round in which the results differed.
        QVERIFY2(stateBytes(*firstState) == stateBytes(*firstAlone),
                 qPrintable(QString::number(round)));
        QVERIFY2(stateBytes(*secondState) == stateBytes(*secondAlone),
                 qPrintable(QString::number(round)));
    }
}

void TestCalculate::tableReadBeforehandGivesTheFilesResult_data()
{
    QTest::addColumn<calc::Inputs>("inputs");
    QTest::addRow("0.2 keV") << inputsOf(120, calc::Waveform::SinglePhase, calc::ChannelWidth::Fine,
                                         calc::Quantity::Exposure, 1);
    QTest::addRow("0.5 keV") << calc::Inputs{};
    QTest::addRow("1.0 keV, every second row")
        << inputsOf(70, calc::Waveform::ThreePhase12Peak, calc::ChannelWidth::Coarse,
                    calc::Quantity::EnergyFluence, 2);
}

void TestCalculate::tableReadBeforehandGivesTheFilesResult()
{
    QFETCH(calc::Inputs, inputs);
    TableFolder tables;
    auto fromFile = std::make_unique<calc::CalcState>();
    calc::calculate(inputs, *fromFile, tables.context);
    const std::string resultFromFile = testsupport::readText(tables.context.resultFile);

    // The layout gives the table's file name and its row layout for this channel width.
    const calc::TableLayout layout = calc::tableLayout(inputs.width);
    const calc::AttenuationColumns columns =
        calc::readAttenuationTable(tables.folder() / layout.fileName, layout);
    // Without the files: the table given is the only one the calculation can take.
    std::filesystem::remove(tables.folder() / "MUs02.dat");
    std::filesystem::remove(tables.folder() / "MUs05.dat");
    std::filesystem::remove(tables.context.resultFile);
    calc::CalcContext context = tables.context;
    // `context.table` holds only an address, so `columns` must outlive the `calculate` call below.
    context.table = &columns;
    auto fromTable = std::make_unique<calc::CalcState>();
    calc::calculate(inputs, *fromTable, context);

    QVERIFY(fromTable->SpectrumMax > 0);
    // The state from pre-read columns must match the file-based one byte for byte, not just
    // roughly.
    QVERIFY(stateBytes(*fromTable) == stateBytes(*fromFile));
    QVERIFY(testsupport::readText(context.resultFile) == resultFromFile);
}

void TestCalculate::tableOfAnotherLayoutIsRefused_data()
{
    // The width the columns were read for, the width the calculation asks for, and whether any
    // columns were read at all.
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
    // Default-constructed columns at a matching width must still be refused, as not read for any
    // layout.
    QTest::addRow("columns never read")
        << calc::ChannelWidth::Medium << calc::ChannelWidth::Medium << false;
}

void TestCalculate::tableOfAnotherLayoutIsRefused()
{
    QFETCH(calc::ChannelWidth, readFor);
    QFETCH(calc::ChannelWidth, calculated);
    QFETCH(bool, read);
    TableFolder tables;
    const calc::TableLayout layout = calc::tableLayout(readFor);
    const calc::AttenuationColumns columns =
        read ? calc::readAttenuationTable(tables.folder() / layout.fileName, layout)
             : calc::AttenuationColumns{};
    calc::CalcContext context = tables.context;
    context.table = &columns;

    auto state = std::make_unique<calc::CalcState>();
    // Taken from a fresh state, since the refusal must leave even an untouched state unchanged.
    const std::string before = stateBytes(*state);
    calc::Inputs inputs;
    inputs.width = calculated;
    try {
        calc::calculate(inputs, *state, context);
        QFAIL("a table of another layout was taken");
    } catch (const calc::CalcError &error) {
        QCOMPARE(error.kind(), calc::ErrorKind::BadInput);
        // The detail must name the layout mismatch; on failure `what()` is printed.
        QVERIFY2(QString::fromStdString(error.detail()).contains(QStringLiteral("not read as")),
                 error.what());
    }
    QVERIFY(stateBytes(*state) == before);
    // The refusal comes before any result file is written.
    QVERIFY(!std::filesystem::exists(context.resultFile));
}

QTEST_MAIN(TestCalculate)
#include "test_calculate.moc"
