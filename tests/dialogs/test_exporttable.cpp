/*
 * Checks the helpers that turn a spectrum into an export table: the channel grid for each width,
 * the header and extension for each separator and unit, a channel's energy and line text,
 * normalisation to the total, and the assembly of table lines and file text. Table slots are
 * numbered from 1, so slot 0 and slots beyond what is written keep their contents.
 */
#include <memory>

#include <QTest>

#include "calcstate.h"
#include "exporttable.h"
#include "tolerance.h"

using dialogs::EnergyUnit;
using dialogs::ExportChoice;
using dialogs::Normalisation;
using dialogs::NumberForm;
using dialogs::Separator;

// Lets line_data add ExportChoice as a column and lets line QFETCH it.
Q_DECLARE_METATYPE(ExportChoice)

namespace {

// Sets only the four fields the line rows vary; normalisation and the rest keep their defaults.
ExportChoice choiceOf(Separator separator, EnergyUnit unit, NumberForm energy, NumberForm value)
{
    ExportChoice choice;
    choice.separator = separator;
    choice.unit = unit;
    choice.energyForm = energy;
    choice.valueForm = value;
    return choice;
}

} // namespace

class TestExportTable final : public QObject
{
    Q_OBJECT

private slots:
    void grid_data();
    void grid();
    void header_data();
    void header();
    void line_data();
    void line();
    void energyFormsTheInnerProductFirst();
    void totalNormalisationDividesByTheSum();
    void buildWritesValuesAndLines();
    void fileTextEndsEveryLineWithCrLf();
};

void TestExportTable::grid_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("factor");

    // Each grid spans 150 keV: 750 times 0.4 times 0.5, 300 times 1.0 times 0.5, and 150 times 2.0
    // times 0.5.
    QTest::newRow("0.2 keV") << 1 << 750 << 0.4;
    QTest::newRow("0.5 keV") << 2 << 300 << 1.0;
    QTest::newRow("1.0 keV") << 3 << 150 << 2.0;
    // Any width outside 1 to 3, here 0 or 7, falls back to the 1.0 keV grid.
    QTest::newRow("unset mode counts as 1.0 keV") << 0 << 150 << 2.0;
    QTest::newRow("out-of-range mode counts as 1.0 keV") << 7 << 150 << 2.0;
}

void TestExportTable::grid()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(double, factor);
    // The rows give the width by its number: 0 is a width left unset, 7 one read from somewhere
    // unchecked; the enum holds either as it is.
    const dialogs::ExportGrid grid = dialogs::exportGrid(static_cast<calc::ChannelWidth>(mode));
    QCOMPARE(grid.count, count);
    QCOMPARE(grid.factor, factor);
}

void TestExportTable::header_data()
{
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("extension");

    // Two leading blanks, then the unit and Fraction joined by a comma and a blank for .csv, or by
    // two blanks for .dat.
    QTest::newRow("comma, keV") << 0 << 0 << "  keV, Fraction"
                                << ".csv";
    QTest::newRow("comma, MeV") << 0 << 1 << "  MeV, Fraction"
                                << ".csv";
    QTest::newRow("space, keV") << 1 << 0 << "  keV  Fraction"
                                << ".dat";
    QTest::newRow("space, MeV") << 1 << 1 << "  MeV  Fraction"
                                << ".dat";
}

void TestExportTable::header()
{
    QFETCH(int, separator);
    QFETCH(int, unit);
    QFETCH(QString, header);
    QFETCH(QString, extension);
    ExportChoice choice;
    // Going by the row names, 0 means comma or keV and 1 means space or MeV.
    choice.separator = static_cast<Separator>(separator);
    choice.unit = static_cast<EnergyUnit>(unit);
    QCOMPARE(QString::fromStdString(dialogs::exportHeader(choice)), header);
    QCOMPARE(QString::fromStdString(dialogs::fileExtension(choice.separator)), extension);
}

void TestExportTable::line_data()
{
    QTest::addColumn<ExportChoice>("choice");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("line");

    const auto plainKeV =
        choiceOf(Separator::Comma, EnergyUnit::KeV, NumberForm::Decimal, NumberForm::Decimal);
    const auto plainMeV =
        choiceOf(Separator::Comma, EnergyUnit::MeV, NumberForm::Decimal, NumberForm::Decimal);
    const auto exponentKeV =
        choiceOf(Separator::Comma, EnergyUnit::KeV, NumberForm::Exponent, NumberForm::Exponent);
    const auto exponentMeV =
        choiceOf(Separator::Space, EnergyUnit::MeV, NumberForm::Exponent, NumberForm::Decimal);
    const auto spaced =
        choiceOf(Separator::Space, EnergyUnit::KeV, NumberForm::Decimal, NumberForm::Decimal);

    // Channel 1 at factor 0.4 is 0.4 times 0.5 = 0.2 keV, printed after a blank as four
    // zero-padded integer digits and one decimal; the value gets five decimals.
    QTest::newRow("first 0.2 keV channel, defaults")
        << plainKeV << 0.4 << 1 << 0.0 << " 0000.2, 0.00000";
    QTest::newRow("last 0.2 keV channel in keV")
        << plainKeV << 0.4 << 750 << 0.03712 << " 0150.0, 0.03712";
    QTest::newRow("peak value at 0.5 keV") << plainKeV << 1.0 << 119 << 1.0 << " 0059.5, 1.00000";
    // In MeV the energy gets four decimals with no padding, so 0.2 keV becomes 0.0002.
    QTest::newRow("first 0.2 keV channel in MeV")
        << plainMeV << 0.4 << 1 << 0.5 << " 0.0002, 0.50000";
    QTest::newRow("last 1.0 keV channel in MeV")
        << plainMeV << 2.0 << 150 << 0.0 << " 0.1500, 0.00000";
    // Exponent forms give the energy three decimals and the value four, each with a signed
    // two-digit exponent.
    QTest::newRow("exponent forms, small energy, half value")
        << exponentKeV << 0.4 << 1 << 0.5 << " 2.000E-01, 5.0000E-01";
    QTest::newRow("exponent forms, 150 keV, zero value")
        << exponentKeV << 2.0 << 150 << 0.0 << " 1.500E+02, 0.0000E+00";
    QTest::newRow("exponent energy in MeV, space separated")
        << exponentMeV << 1.0 << 300 << 0.25 << " 1.500E-01  0.25000";
    QTest::newRow("space separator") << spaced << 1.0 << 1 << 0.5 << " 0000.5  0.50000";
    // 0.015625 is exact in binary and sits halfway between 0.01562 and 0.01563; the upper one is
    // expected, so ties are not rounded to even.
    QTest::newRow("value rounded to five decimals, half away from zero")
        << plainKeV << 2.0 << 1 << 0.015625 << " 0001.0, 0.01563";
}

void TestExportTable::line()
{
    QFETCH(ExportChoice, choice);
    QFETCH(double, factor);
    QFETCH(int, channel);
    QFETCH(double, value);
    QFETCH(QString, line);
    const double energy = dialogs::exportEnergy(channel, factor, choice.unit);
    QCOMPARE(QString::fromStdString(dialogs::exportLine(energy, value, choice)), line);
}

void TestExportTable::energyFormsTheInnerProductFirst()
{
    for (int i = 1; i <= 750; ++i) {
        QCOMPARE(dialogs::exportEnergy(i, 0.4, EnergyUnit::KeV), 0.4 * (0.5 * i));
        QCOMPARE(dialogs::exportEnergy(i, 0.4, EnergyUnit::MeV), 0.4 * (0.0005 * i));
    }
    QCOMPARE(dialogs::exportEnergy(150, 2.0, EnergyUnit::KeV), 150.0);
}

void TestExportTable::totalNormalisationDividesByTheSum()
{
    // The sum is 1.875; each value becomes its share of that sum and the zero stays zero.
    std::vector<double> values{0.0, 0.25, 1.0, 0.5, 0.125};
    dialogs::normaliseToTotal(values);
    const std::vector<double> expected{0.0, 0.25 / 1.875, 1.0 / 1.875, 0.5 / 1.875, 0.125 / 1.875};
    QCOMPARE(values, expected);
}

void TestExportTable::buildWritesValuesAndLines()
{
    auto table = std::make_unique<dialogs::ExportTable>();
    // Slot 4 lies beyond the three input values and must come through the build untouched.
    table->ExportLines[4] = "older line";
    ExportChoice choice;
    choice.normalisation = Normalisation::TotalNumber;
    // The values sum to 4, giving 0.25, 0.75 and 0; with factor 2.0, channel n sits at n keV, and
    // the default choice prints comma-separated decimals.
    dialogs::buildExportLines(*table, choice, 2.0, {1.0, 3.0, 0.0});

    QCOMPARE(table->ExportValues[1], 0.25);
    QCOMPARE(table->ExportValues[2], 0.75);
    QCOMPARE(table->ExportValues[3], 0.0);
    QCOMPARE(table->ExportLines[1], std::string(" 0001.0, 0.25000"));
    QCOMPARE(table->ExportLines[2], std::string(" 0002.0, 0.75000"));
    QCOMPARE(table->ExportLines[3], std::string(" 0003.0, 0.00000"));
    QCOMPARE(table->ExportLines[4], std::string("older line"));
    // Slot 0 is never written; the first value lands in slot 1.
    QCOMPARE(table->ExportLines[0], std::string());
}

void TestExportTable::fileTextEndsEveryLineWithCrLf()
{
    auto table = std::make_unique<dialogs::ExportTable>();
    table->ExportLines[1] = " 0000.5, 0.00000";
    table->ExportLines[2] = " 0001.0, 1.00000";
    table->ExportLines[3] = "not saved";
    // A count of 2 writes slots 1 and 2 only; the header and every line, the last included, end in
    // CR LF, and a count of 0 leaves the header alone.
    QCOMPARE(dialogs::exportFileText("  keV, Fraction", *table, 2),
             std::string("  keV, Fraction\r\n 0000.5, 0.00000\r\n 0001.0, 1.00000\r\n"));
    QCOMPARE(dialogs::exportFileText("  keV, Fraction", *table, 0),
             std::string("  keV, Fraction\r\n"));
}

QTEST_GUILESS_MAIN(TestExportTable)
#include "test_exporttable.moc"
