/*
 * Checks that calc::FieldReader reads a title line and then numbers the same way whether they are
 * separated by commas or line ends, under LF, CR LF or CR line ends, with a leading byte-order
 * mark or with blank lines. It also checks that readAttenuationTable maps the rows of a file onto
 * channel columns for each layout. Broken tables must raise a CalcError of kind TableFormat. That
 * error carries the 1-based line, the cause, the field (energy, then the tungsten, aluminium,
 * copper and air coefficients, in row order) and the refused text. The table helper builds files
 * from syntheticRow, so expected values come from the same source. Each test writes into its own
 * QTemporaryDir.
 */
#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "calcerror.h"
#include "fieldreader.h"
#include "tablefixture.h"
#include "tempfolder.h"

using testsupport::syntheticMu;
using testsupport::syntheticRow;
using testsupport::writeText;

namespace {

// Builds a header line and then rows at energies step, 2·step, … rows·step, each ended by lineEnd,
// so row k sits on line k + 1; table(299, 0.5) ends at 149.5 keV, one row short of the 300 that
// the 0.5 keV layout reads.
std::string table(int rows, double step, const std::string &lineEnd = "\n")
{
    std::string text = "header" + lineEnd;
    for (int k = 1; k <= rows; ++k) {
        text += syntheticRow(k * step) + lineEnd;
    }
    return text;
}

} // namespace

class TestFieldReader final : public QObject
{
    Q_OBJECT

private slots:
    void lineEndsAndMarks_data();
    void lineEndsAndMarks();
    void restOfLineAfterFields();
    void badTables_data();
    void badTables();
    void everySecondRowAtOneKeV();
    void extraRowsAndEnergyFieldIgnored();
    void missingFileNamesTheFolder();
    void sameTableWhateverTheLineEnds_data();
    void sameTableWhateverTheLineEnds();
};

// The first number is 1 in every row and the title reads back as "title" in every row, so only the
// second number varies.
void TestFieldReader::lineEndsAndMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("second");

    QTest::newRow("LF") << "title\n1, 2\n" << 2.0;
    QTest::newRow("CR LF") << "title\r\n1, 2\r\n" << 2.0;
    QTest::newRow("CR") << "title\r1,2\r" << 2.0;
    // The mark must not reach the title, spaces on either side of the comma are dropped, and the
    // text needs no final line end.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBFtitle\n1 ,  2" << 2.0;
    // An empty line and a line of spaces give no field; 2.5e0 shows that exponent notation is
    // accepted.
    QTest::newRow("blank line skipped") << "title\n\n   \n1\n2.5e0\n" << 2.5;
    // A line end separates fields as a comma does.
    QTest::newRow("fields across lines") << "title\n1\n-2" << -2.0;
    QTest::newRow("mixed line ends") << "title\r\r\n\n1\r\n\r2\r\n" << 2.0;
}

void TestFieldReader::lineEndsAndMarks()
{
    QFETCH(QString, text);
    QFETCH(double, second);
    calc::FieldReader reader("t", text.toStdString(), calc::ErrorKind::TableFormat);
    QCOMPARE(QString::fromStdString(reader.readLine("title")), QStringLiteral("title"));
    QCOMPARE(reader.readNumber("first"), 1.0);
    QCOMPARE(reader.readNumber("second"), second);
}

void TestFieldReader::restOfLineAfterFields()
{
    // A whole-line read after some fields takes the rest of that line, as the classic pair does.
    calc::FieldReader reader("t", "1, 2, 3\n4\n", calc::ErrorKind::TableFormat);
    QCOMPARE(reader.readNumber("a"), 1.0);
    // The comma after the field is consumed but the following space is not, so the rest begins
    // with a blank; the next readNumber then starts on the following line.
    QCOMPARE(QString::fromStdString(reader.readLine("rest")), QStringLiteral(" 2, 3"));
    QCOMPARE(reader.readNumber("b"), 4.0);
}

// Each row is a file that the 0.5 keV layout must refuse, together with the line and the field
// being read when reading stopped.
void TestFieldReader::badTables_data()
{
    using calc::Cause;
    using calc::Field;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("detail");
    // What the refusal says as data, for a window to word it in its own language.
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("refused"); // the offending text, empty when there is none

    QTest::newRow("empty file") << "" << 1 << "ends" << Cause::FileEnds << Field::HeaderLine << "";
    QTest::newRow("header only") << "header\n"
                                 << 2 << "ends" << Cause::FileEnds << Field::TableEnergy << "";
    QTest::newRow("too few rows") << QString::fromStdString(table(299, 0.5)) << 301 << "ends"
                                  << Cause::FileEnds << Field::TableEnergy << "";
    // Fields count from the energy, so the third field, x2, is the aluminium coefficient, and the
    // whole field is quoted.
    QTest::newRow("word in a field")
        << QString::fromStdString("h\n0.5, 1, x2, 3, 4\n") << 2 << "\"x2\" is not a number"
        << Cause::NotANumber << Field::AluminiumCoefficient << "x2";
    QTest::newRow("NaN text") << "h\n0.5, nan, 1, 1, 1\n"
                              << 2 << "not a number" << Cause::NotANumber
                              << Field::TungstenCoefficient << "nan";
    QTest::newRow("Inf text") << "h\n0.5, 1, inf, 1, 1\n"
                              << 2 << "not a number" << Cause::NotANumber
                              << Field::AluminiumCoefficient << "inf";
    QTest::newRow("empty field") << "h\n0.5, 1, , 1, 1\n"
                                 << 2 << "empty field" << Cause::EmptyField
                                 << Field::AluminiumCoefficient << "";
    // 1e999 overflows a double and is refused like NaN text, with its text kept.
    QTest::newRow("out of range") << "h\n0.5, 1e999, 1, 1, 1\n"
                                  << 2 << "not a number" << Cause::NotANumber
                                  << Field::TungstenCoefficient << "1e999";
    QTest::newRow("word after many blank lines")
        << "h\n" + QString(1000, QLatin1Char('\n')) + "0.5, x, 1, 1, 1\n"
        << 1002 << "\"x\"" << Cause::NotANumber << Field::TungstenCoefficient << "x";
    QTest::newRow("word after many CR line ends")
        << "h\r" + QString(1000, QLatin1Char('\r')) + "0.5, x, 1, 1, 1\r" << 1002 << "\"x\""
        << Cause::NotANumber << Field::TungstenCoefficient << "x";
    QTest::newRow("last row cut after its third field")
        << QString::fromStdString(table(299, 0.5) + "150.0, 1, 2\n") << 302 << "ends"
        << Cause::FileEnds << Field::CopperCoefficient << "";
    QTest::newRow("last row cut inside an exponent")
        << QString::fromStdString(table(299, 0.5) + "150.0, 1, 2, 3, 4.5E-") << 301
        << "not a number" << Cause::NotANumber << Field::AirCoefficient << "4.5E-";
    // A byte-order mark alone counts as an empty file.
    QTest::newRow("byte-order mark only")
        << "\xEF\xBB\xBF" << 1 << "ends" << Cause::FileEnds << Field::HeaderLine << "";
}

// Each text is written as MUs05.dat and read with the 0.5 keV layout; any result counts as a
// failure.
void TestFieldReader::badTables()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, detail);
    QFETCH(calc::Cause, cause);
    QFETCH(calc::Field, field);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const std::filesystem::path path = testsupport::folderOf(dir) / "MUs05.dat";
    writeText(path, text.toStdString());
    try {
        calc::readAttenuationTable(path, calc::tableLayout(calc::ChannelWidth::Medium));
        QFAIL("a broken table was accepted");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::TableFormat);
        QCOMPARE(e.line(), line);
        QVERIFY2(QString::fromStdString(e.detail()).contains(detail), e.what());
        // The full message names the file, while line and detail come from separate accessors.
        QVERIFY(QString::fromStdString(e.what()).contains("MUs05.dat"));
        QCOMPARE(e.facts().cause, cause);
        QCOMPARE(e.facts().field, field);
        QCOMPARE(QString::fromStdString(e.facts().text), refused);
        // The English detail names the same item.
        QVERIFY2(e.detail().find(calc::fieldText(field)) != std::string::npos, e.what());
    }
}

void TestFieldReader::everySecondRowAtOneKeV()
{
    QTemporaryDir dir;
    const std::filesystem::path path = testsupport::folderOf(dir) / "MUs05.dat";
    // 300 rows at 0.5 keV steps reach 150 keV, the top channel of the 1.0 keV grid.
    writeText(path, table(300, 0.5, "\r\n"));
    const calc::AttenuationColumns c =
        calc::readAttenuationTable(path, calc::tableLayout(calc::ChannelWidth::Coarse));
    // Channel i of the 1.0 keV grid comes from data row 2i, the row at i keV.
    QCOMPARE(c.tungsten[1], std::stod(syntheticRow(1.0).substr(5, 12)));
    // syntheticMu is compared with a relative tolerance of 1e-6 because the file holds rounded
    // text; channel 150 comes from row 300.
    QVERIFY(std::abs(c.tungsten[150] / syntheticMu(2, 150.0) - 1) < 1e-6);
    // Channel 75 comes from row 150 at 75 keV, which checks the air column, the fifth field.
    QVERIFY(std::abs(c.air[75] / syntheticMu(5, 75.0) - 1) < 1e-6);
    // Channels above the grid's 150 are left at 0.
    QCOMPARE(c.tungsten[151], 0.0);
}

// The 0.2 keV layout reads 750 rows, so the ten extra rows and the final line, which is not a row,
// are never parsed.
void TestFieldReader::extraRowsAndEnergyFieldIgnored()
{
    QTemporaryDir dir;
    const std::filesystem::path path = testsupport::folderOf(dir) / "MUs02.dat";
    std::string text = "header\n";
    for (int k = 1; k <= 760; ++k) {
        // The energy field may hold anything numeric; the position of the row decides.
        text += "999, " + std::to_string(k) + ", 2, 3, 4\n";
    }
    text += "not, a, table, row\n";
    writeText(path, text);
    calc::CalcState state;
    // The marker shows that storing begins at channel 1 and leaves channel 0 alone.
    state.MuTungsten[0] = -1;
    calc::storeAttenuationTable(
        state, calc::readAttenuationTable(path, calc::tableLayout(calc::ChannelWidth::Fine)), 750);
    // The tungsten field of row k is k, so channel k holds k.
    QCOMPARE(state.MuTungsten[1], 1.0);
    QCOMPARE(state.MuTungsten[750], 750.0);
    QCOMPARE(state.MuTungsten[0], -1.0);
    QCOMPARE(state.MuEnAir[750], 4.0);
}

// No file is written, so the read must fail with TableMissing and give the full path.
void TestFieldReader::missingFileNamesTheFolder()
{
    QTemporaryDir dir;
    const std::filesystem::path path = testsupport::folderOf(dir) / "MUs02.dat";
    try {
        calc::readAttenuationTable(path, calc::tableLayout(calc::ChannelWidth::Fine));
        QFAIL("a missing table was accepted");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::TableMissing);
        QCOMPARE(QString::fromStdString(e.file()), QString::fromStdString(path.string()));
    }
}

// Each row gives the bytes before the table, the line end, and whether the last row keeps its line
// end.
void TestFieldReader::sameTableWhateverTheLineEnds_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("endAfterLastRow");

    QTest::newRow("LF") << QByteArray() << QByteArray("\n") << true;
    QTest::newRow("CR LF") << QByteArray() << QByteArray("\r\n") << true;
    QTest::newRow("CR") << QByteArray() << QByteArray("\r") << true;
    QTest::newRow("byte-order mark, LF") << QByteArray("\xEF\xBB\xBF") << QByteArray("\n") << true;
    QTest::newRow("byte-order mark, CR LF")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n") << true;
    QTest::newRow("CR LF, no line end after the last row")
        << QByteArray() << QByteArray("\r\n") << false;
}

void TestFieldReader::sameTableWhateverTheLineEnds()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, endAfterLastRow);

    // The whole 0.2 keV table, so that a line end or mark taken as a field or a row shifts
    // every later channel.
    QTemporaryDir dir;
    const std::filesystem::path reference = testsupport::folderOf(dir) / "reference.dat";
    writeText(reference, table(750, 0.2));
    std::string text = start.toStdString() + table(750, 0.2, lineEnd.toStdString());
    // For CR LF this removes the last two bytes.
    if (!endAfterLastRow) {
        text.resize(text.size() - static_cast<std::size_t>(lineEnd.size()));
    }
    const std::filesystem::path path = testsupport::folderOf(dir) / "MUs02.dat";
    writeText(path, text);

    const calc::AttenuationColumns expected =
        calc::readAttenuationTable(reference, calc::tableLayout(calc::ChannelWidth::Fine));
    const calc::AttenuationColumns read =
        calc::readAttenuationTable(path, calc::tableLayout(calc::ChannelWidth::Fine));
    QCOMPARE(read.tungsten, expected.tungsten);
    QCOMPARE(read.aluminium, expected.aluminium);
    QCOMPARE(read.copper, expected.copper);
    QCOMPARE(read.air, expected.air);
    // The last row's air coefficient, the text after its last space, must reach channel 750 (150
    // keV at 0.2 keV) even when the row has no line end.
    const std::string lastRow = syntheticRow(150.0);
    QCOMPARE(read.air[750], std::stod(lastRow.substr(lastRow.rfind(' ') + 1)));
}

// Runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestFieldReader)
#include "test_fieldreader.moc"
