/*
 * Checks calc::readMaterialFile, which reads a title, a density, a record count and records of an
 * energy in MeV followed by coefficients. It also checks calc::addMaterialFilter, which tabulates
 * density times the sum of three coefficients onto the state's channel grid as an extra filter,
 * with the thickness given in mm. Broken files must raise a CalcError of kind MaterialFormat that
 * names the file and gives the reason in its detail. Further tests cover log-log interpolation, an
 * energy listed twice at an edge, fields spread over lines, thickness text, the limit of three
 * extra filters, and files so large that memory use and the size limit matter. init gives every
 * test function a fresh folder, and write places each text there as m.ele.
 */
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QTest>

#include "calcerror.h"
#include "fieldreader.h"
#include "materialfile.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"

namespace {

/// A small valid material: power law with an edge at 0.01 MeV listed twice.
std::string validMaterial(const std::string &title = "テスト (Tx)")
{
    // After the energy, the second to fourth fields are summed by the tabulation; the last two
    // fields are 0 throughout.
    return title + "\n2.0\n6\n"
                   "0.001, 1, 2, 1000, 0, 0\n"
                   "0.005, 1, 2, 20, 0, 0\n"
                   "0.01, 1, 2, 4, 0, 0\n"
                   "0.01, 1, 2, 40, 0, 0\n"
                   "0.05, 0.5, 1, 1, 0, 0\n"
                   "0.2, 0.1, 0.5, 0.01, 0, 0\n";
}

/// The largest resident size of this process so far.
long peakMemoryKiB()
{
    // ru_maxrss is a high-water mark that only rises, so growth is found by comparing two
    // readings; on Linux it is in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The tabulated value for a record of validMaterial, density 2.0 times c2 + c3 + c4; for example,
// the first record gives 2 × 1003 = 2006, and the edge records give 14 and 86; the exact
// comparisons below rely on this sum rounding the same way.
double mu(double c2, double c3, double c4)
{
    return 2.0 * (c4 + (c3 + c2));
}

} // namespace

class TestMaterialFile final : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls init before each test function; replacing the pointer removes the previous folder
    // and its files.
    void init();
    void brokenFiles_data();
    void brokenFiles();
    void tabulation_data();
    void tabulation();
    void interpolationIsLogLog();
    void fieldsSpreadOverLines();
    void listTextAndCount();
    void adjacentEnergies_data();
    void adjacentEnergies();
    void largeFiles_data();
    void largeFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    // Overwrites any earlier m.ele in the current folder and returns its path.
    std::filesystem::path write(const std::string &text)
    {
        const auto path = testsupport::folderOf(*m_dir) / "m.ele";
        testsupport::writeText(path, text);
        return path;
    }
};

void TestMaterialFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestMaterialFile::brokenFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");

    QTest::newRow("empty") << ""
                           << "ends";
    QTest::newRow("density is a word") << "t\nheavy\n1\n"
                                       << "not a number";
    // Record counts of 0, 121 and 2.5 are each refused as a record count.
    QTest::newRow("zero records") << "t\n1\n0\n"
                                  << "record count";
    QTest::newRow("121 records") << "t\n1\n121\n"
                                 << "record count";
    QTest::newRow("fractional count") << "t\n1\n2.5\n"
                                      << "record count";
    QTest::newRow("too few records") << "t\n1\n2\n0.001,1,1,1,0,0\n"
                                     << "ends";
    QTest::newRow("NaN coefficient") << "t\n1\n2\n0.001,NaN,1,1,0,0\n0.2,1,1,1,0,0\n"
                                     << "not a number";
    QTest::newRow("Inf coefficient") << "t\n1\n2\n0.001,1,Inf,1,0,0\n0.2,1,1,1,0,0\n"
                                     << "not a number";
    // 0.0011 MeV is refused as the first energy, while 0.001 MeV passes in the valid files.
    QTest::newRow("first energy above 1 keV") << "t\n1\n2\n0.0011,1,1,1,0,0\n0.2,1,1,1,0,0\n"
                                              << "first energy";
    QTest::newRow("last energy at 150 keV") << "t\n1\n2\n0.001,1,1,1,0,0\n0.15,1,1,1,0,0\n"
                                            << "last energy";
    // Energies may repeat, as the edge in validMaterial does, but they may not fall.
    QTest::newRow("energies out of order")
        << "t\n1\n3\n0.001,1,1,1,0,0\n0.1,1,1,1,0,0\n0.05,1,1,1,0,0\n"
        << "must not decrease";
    QTest::newRow("zero energy") << "t\n1\n2\n0,1,1,1,0,0\n0.2,1,1,1,0,0\n"
                                 << "positive";
    QTest::newRow("zero coefficient") << "t\n1\n2\n0.001,0,0,0,0,0\n0.2,1,1,1,0,0\n"
                                      << "summed coefficient";
    // A negative field is refused even though the sum, 1 − 1 + 5, is positive.
    QTest::newRow("negative coefficient") << "t\n1\n2\n0.001,1,-1,5,0,0\n0.2,1,1,1,0,0\n"
                                          << "negative";
    QTest::newRow("zero density") << "t\n0\n2\n0.001,1,1,1,0,0\n0.2,1,1,1,0,0\n"
                                  << "density";
}

void TestMaterialFile::brokenFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, detail);
    const auto path = write(text.toStdString());
    try {
        calc::readMaterialFile(path);
        QFAIL("a broken material file was accepted");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::MaterialFormat);
        QVERIFY2(QString::fromStdString(e.detail()).contains(detail), e.what());
        QCOMPARE(e.file(), path.string());
    }
}

// widthMode 1, 2 and 3 are cast to the 0.2, 0.5 and 1.0 keV widths; firstComputed is the channel
// at exactly 1 keV, and lastComputed is the top channel at 150 keV.
void TestMaterialFile::tabulation_data()
{
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("firstComputed");
    QTest::addColumn<int>("lastComputed");

    // At 0.2 keV channel 5 is 1 keV, and channels 1 to 4, below the first record, take its value.
    QTest::newRow("0.2 keV: 5..750, 1..4 copy 5") << 1 << 5 << 750;
    QTest::newRow("0.5 keV: 2..300, 1 copies 2") << 2 << 2 << 300;
    QTest::newRow("1.0 keV: 1..150") << 3 << 1 << 150;
}

void TestMaterialFile::tabulation()
{
    QFETCH(int, widthMode);
    QFETCH(int, firstComputed);
    QFETCH(int, lastComputed);
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = static_cast<calc::ChannelWidth>(widthMode);
    // Index 750 lies above the coarser grids' top channels of 300 and 150, so the marker shows
    // whether it was written.
    state->FilterMu[1][751 - 1] = -7; // above the grid of coarser widths: left alone
    const calc::MaterialFile material = calc::readMaterialFile(write(validMaterial()));
    // The returned number is the new filter's index, 1 for the first filter.
    const int n = calc::addMaterialFilter(*state, material, 0.2);
    QCOMPARE(n, 1);
    QCOMPARE(state->ExtraFilterCount, 1);
    // The thickness is stored in cm, so 0.2 mm becomes 0.02.
    QCOMPARE(state->FilterThickness[1], 0.2 * 0.1);
    // The first channel of every grid is exactly 0.001 MeV: the first record's coefficient.
    QCOMPARE(state->FilterMu[1][static_cast<std::size_t>(firstComputed)], mu(1, 2, 1000));
    for (int i = 1; i < firstComputed; ++i) {
        QCOMPARE(state->FilterMu[1][static_cast<std::size_t>(i)], mu(1, 2, 1000));
    }
    // 10 keV falls on the doubly listed edge: the value above it.
    const int edgeChannel = widthMode == 1 ? 50 : widthMode == 2 ? 20 : 10;
    QCOMPARE(state->FilterMu[1][static_cast<std::size_t>(edgeChannel)], mu(1, 2, 40));
    // Just below the edge the interpolation runs towards the value below it.
    const double below = state->FilterMu[1][static_cast<std::size_t>(edgeChannel - 1)];
    // The value must lie strictly between 14, the 10 keV value below the edge, and 46, the 5 keV
    // value.
    QVERIFY(below > mu(1, 2, 4) && below < mu(1, 2, 20));
    QVERIFY(state->FilterMu[1][static_cast<std::size_t>(lastComputed)] > 0);
    // At 0.2 keV channel 750 is computed, so it is compared with itself; on coarser grids it must
    // still hold −7.
    QCOMPARE(state->FilterMu[1][750], lastComputed == 750 ? state->FilterMu[1][750] : -7.0);
    // As checked here, the table indexes records from 1: row 0 holds summed coefficients, with
    // record 4 the upper edge value of 86, and row 1 holds energies, with record 6 at 0.2 MeV.
    const calc::MaterialTable table = calc::materialTable(material);
    QCOMPARE(table[0][4], mu(1, 2, 40));
    QCOMPARE(table[1][6], 0.2);
    QCOMPARE(QString::fromStdString(state->MaterialName), QStringLiteral("テスト (Tx)"));
}

void TestMaterialFile::interpolationIsLogLog()
{
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = calc::ChannelWidth::Coarse;
    calc::addMaterialFilter(*state, calc::readMaterialFile(write(validMaterial())), 1);
    // 3 keV lies between 1 keV (mu 2006) and 5 keV (mu 46).
    const double t = std::log(0.003 / 0.001) / std::log(0.005 / 0.001);
    const double expected = std::exp(std::log(mu(1, 2, 1000)) +
                                     t * (std::log(mu(1, 2, 20)) - std::log(mu(1, 2, 1000))));
    QVERIFY(testsupport::closeRelative(state->FilterMu[1][3], expected, 1e-12));
}

void TestMaterialFile::fieldsSpreadOverLines()
{
    // How the fields are spread over lines does not matter; CR LF and a byte-order mark neither.
    const std::string spread = "\xEF\xBB\xBFSpread\r\n2.0\r\n6, 0.001, 1, 2, 1000\r\n0, 0\r\n"
                               "0.005, 1, 2, 20, 0, 0, 0.01, 1, 2, 4, 0, 0\r\n"
                               "0.01, 1, 2, 40, 0, 0\r\n0.05, 0.5, 1, 1, 0, 0\r\n"
                               "0.2, 0.1, 0.5, 0.01, 0, 0\r\n";
    // The count shares a line with the first record, that record ends on the next line, and one
    // line holds two records, yet six records still come out.
    const calc::MaterialFile a = calc::readMaterialFile(write(spread));
    QCOMPARE(QString::fromStdString(a.title), QStringLiteral("Spread"));
    QCOMPARE(a.records.size(), std::size_t(6));
    // records[3] is the 0.01 MeV record above the edge.
    QCOMPARE(a.records[3].c4, 40.0);
}

void TestMaterialFile::listTextAndCount()
{
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = calc::ChannelWidth::Medium;
    const calc::MaterialFile m = calc::readMaterialFile(write(validMaterial("")));

    struct Case
    {
        double mm;
        const char *text;
    };

    // Thicknesses print in mm without trailing zeros.
    const Case cases[] = {{0.2, "0.2mm"}, {1, "1mm"}, {0, "0mm"}};
    int n = 0;
    for (const Case &c : cases) {
        // Each call adds a filter and returns its index, so n ends at 3.
        n = calc::addMaterialFilter(*state, m, c.mm);
        QCOMPARE(QString::fromStdString(calc::filterThicknessText(*state, n)),
                 QString::fromLatin1(c.text));
    }
    QCOMPARE(n, 3);
    QCOMPARE(state->MaterialName, std::string());
    // With three extra filters already present, a fourth is refused with std::logic_error and the
    // count stays 3.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, calc::addMaterialFilter(*state, m, 1));
    QCOMPARE(state->ExtraFilterCount, 3);
}

// Reuses the three width rows so that the same channels are checked.
void TestMaterialFile::adjacentEnergies_data()
{
    tabulation_data();
}

void TestMaterialFile::adjacentEnergies()
{
    // Two energies one double apart at 1 keV: their logarithms are equal, and the interpolation
    // at 1 keV must still give the first record's coefficient rather than 0 / 0.
    QFETCH(int, widthMode);
    QFETCH(int, firstComputed);
    QFETCH(int, lastComputed);
    // %.17g prints the neighbour of 0.001 so that it reads back as that exact double, not as
    // 0.001.
    char next[64];
    std::snprintf(next, sizeof next, "%.17g", std::nextafter(0.001, 1.0));
    // Density 1: the first record sums to 3 and the second to 11.
    const std::string text = std::string("Close\n1\n4\n0.001, 1, 1, 1, 0, 0\n") + next +
                             ", 1, 1, 9, 0, 0\n0.05, 1, 1, 1, 0, 0\n0.2, 1, 1, 1, 0, 0\n";
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = static_cast<calc::ChannelWidth>(widthMode);
    calc::addMaterialFilter(*state, calc::readMaterialFile(write(text)), 1);
    QCOMPARE(state->FilterMu[1][static_cast<std::size_t>(firstComputed)], 3.0);
    // No channel up to the top of the grid may be NaN, infinite, zero or negative.
    for (int i = 1; i <= lastComputed; ++i) {
        const double mu = state->FilterMu[1][static_cast<std::size_t>(i)];
        QVERIFY2(std::isfinite(mu) && mu > 0, qPrintable(QString::number(i)));
    }
}

void TestMaterialFile::largeFiles_data()
{
    // A file is the title, `fillBytes` copies of `fill` at `where`, then a small valid body.
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<qint64>("fillBytes");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("detail"); // empty: accepted

    const qint64 tenMB = 10 * 1000 * 1000;
    // The size limit of FieldReader; the last row uses it as the fill size and then sets the text
    // to one byte more.
    const auto limit = static_cast<qint64>(calc::FieldReader::kMaxFileBytes);
    QTest::newRow("10 MB title line") << QByteArray("T") << tenMB << "title"
                                      << "";
    QTest::newRow("10 MB of blanks on the density line")
        << QByteArray(" ") << tenMB << "before density"
        << "";
    QTest::newRow("10 MB number as density") << QByteArray("7") << tenMB << "in density"
                                             << "is not a number";
    // A density line of commas only starts with an empty field.
    QTest::newRow("10 MB of one line's commas") << QByteArray(",") << tenMB << "in density"
                                                << "empty field";
    // Sixteen million empty lines: memory stays near the size of the file.
    const qint64 sixteenMiB = 16 * 1024 * 1024;
    // Sixteen million blank lines before the density must be skipped.
    QTest::newRow("16 MiB of LF line ends") << QByteArray("\n") << sixteenMiB << "before density"
                                            << "";
    QTest::newRow("16 MiB of CR line ends") << QByteArray("\r") << sixteenMiB << "before density"
                                            << "";
    QTest::newRow("one byte over the size limit") << QByteArray("\n") << limit << "before density"
                                                  << "too large";
}

void TestMaterialFile::largeFiles()
{
    QFETCH(QByteArray, fill);
    QFETCH(qint64, fillBytes);
    QFETCH(QString, where);
    QFETCH(QString, detail);
    // The record count is 2, followed by two records; the density line is placed before this text.
    const std::string body = "2\n0.001, 1, 2, 1000, 0, 0\n0.2, 0.1, 0.5, 0.01, 0, 0\n";
    const std::string filler(static_cast<std::size_t>(fillBytes), fill.at(0));
    std::string text;
    std::size_t fillerLine = 0;
    if (where == "title") {
        text = filler + "\n2.0\n" + body;
    } else if (where == "in density") {
        text = "t\n" + filler + "\n" + body;
        fillerLine = 2;
    } else {
        text = "t\n" + filler + "2.0\n" + body;
    }
    const std::size_t limit = calc::FieldReader::kMaxFileBytes;
    // The filler alone is limit bytes, so resize cuts the text to exactly limit + 1 bytes.
    if (detail == "too large") {
        text.resize(limit + 1, '\n');
    }
    // Every other case must stay within the limit, so that none of them is refused for its size.
    QVERIFY(text.size() <= limit || detail == "too large");
    const auto path = write(text);
    const std::size_t fileBytes = text.size();
    // The test's copy is dropped before the baseline, so the bound below measures the reader's
    // growth.
    text = std::string();
    const long peakBefore = peakMemoryKiB();
    try {
        const calc::MaterialFile m = calc::readMaterialFile(path);
        // However many lines the file has, reading it needs memory of the order of its size
        // (the whole text, once), not a string object per line.
        const auto grown = static_cast<std::size_t>(peakMemoryKiB() - peakBefore) * 1024;
        // For the 16 MiB files the bound is 8 × 16 MiB + 64 MiB = 192 MiB.
        QVERIFY2(grown < 8 * fileBytes + 64 * 1024 * 1024,
                 qPrintable(QString("peak memory grew by %1 bytes").arg(grown)));
        // Reaching this point with a detail set means that a file which should fail was read.
        QVERIFY2(detail.isEmpty(), "a broken file was accepted");
        QCOMPARE(m.records.size(), std::size_t(2));
        QCOMPARE(m.density, 2.0);
        // Only the title case keeps the filler as the title; in every other case the title is "t".
        QCOMPARE(m.title.size(), where == "title" ? filler.size() : std::size_t(1));
    } catch (const calc::CalcError &e) {
        QVERIFY2(!detail.isEmpty(), e.what());
        QVERIFY2(QString::fromStdString(e.detail()).contains(detail), e.what());
        // The message quotes a few characters of the field, not the whole line.
        QVERIFY(e.detail().size() < 200);
        // Only the density-line cases check the line, because fillerLine stays 0 for the others,
        // including the size refusal.
        if (fillerLine != 0) {
            QCOMPARE(e.line(), int(fillerLine));
        }
    }
}

QTEST_APPLESS_MAIN(TestMaterialFile)
#include "test_materialfile.moc"
