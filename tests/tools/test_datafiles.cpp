// The shipped data files: reproducible from tools/gen_data.py, laid out as the program reads them,
// and in agreement with published NIST values.

#include <algorithm>
#include <array>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tolerance.h"

namespace {

// A fixed interpreter path. initTestCase only asks it whether xraylib imports; an interpreter that
// is missing, fails to start or exits nonzero makes the generator tests skip instead of fail.
const QString kPython = QStringLiteral("/usr/bin/python3");
// Decides which files count as shipped. The same patterns are applied to the data folder and to
// the generated folder, so the two lists compare like with like; other files in either folder are
// ignored.
const QStringList kShippedPatterns{QStringLiteral("*.dat"), QStringLiteral("*.ele"),
                                   QStringLiteral("*.mix")};
// Half a percent of the larger magnitude. For example, expected 65.73 * 19.3 = 1268.589 accepts
// about 1262.25 to 1274.93.
constexpr double kPublishedTolerance = 0.005;
constexpr int kMaxRecords = 120;

// Index into the list that numbers returns for one table row. Index 0 is the energy in keV, so the
// columns follow the row layout "E, W, Al, Cu, air".
enum class Column
{
    Tungsten = 1,
    Aluminium = 2,
    Copper = 3,
    Air = 4,
};

QDir dataDir()
{
    return QDir(QStringLiteral(KESTRANE_DATA_DIR));
}

QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(KESTRANE_SOURCE_DIR)).filePath(relative);
}

QStringList shippedFiles(const QDir &dir)
{
    return dir.entryList(kShippedPatterns, QDir::Files, QDir::Name);
}

// A file that cannot be opened reads as empty. The callers then fail on sizes, line ends or layout
// instead of stopping here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

/// Comma-separated numbers of one line, blanks around each ignored; empty when any field is not
/// a number.
QList<double> numbers(const QByteArray &line)
{
    QList<double> values;
    for (const QByteArray &field : line.split(',')) {
        bool ok = false;
        // Blanks around the field are trimmed. A blank field (from a trailing comma or an empty
        // line) does not convert, so the whole line yields an empty list.
        const double value = field.trimmed().toDouble(&ok);
        if (!ok) {
            return {};
        }
        values.append(value);
    }
    return values;
}

/// Lines of a file written with LF line ends and a final LF; the last (empty) piece is dropped.
QList<QByteArray> lines(const QByteArray &bytes)
{
    // Only LF is split on, and any CR stays in the pieces; the layout tests check for CR
    // separately. A final LF leaves one empty last piece, which is dropped.
    QList<QByteArray> result = bytes.split('\n');
    if (!result.isEmpty() && result.last().isEmpty()) {
        result.removeLast();
    }
    return result;
}

/// Where the first difference between two files lies, as "line n: expected / actual".
QString firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = actual.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray left = i < a.size() ? a[i] : QByteArray("<none>");
        const QByteArray right = i < b.size() ? b[i] : QByteArray("<none>");
        if (left != right) {
            return QStringLiteral("line %1: shipped \"%2\", generated \"%3\"")
                .arg(i + 1)
                .arg(QString::fromUtf8(left), QString::fromUtf8(right));
        }
    }
    return QStringLiteral("same lines, different bytes");
}

/// One material file read strictly in its written layout: title, density, count, then one record
/// of six numbers per line.
struct Material
{
    QString title;
    double density = 0;
    QList<std::array<double, 6>> records;
    // Empty when the file parsed. readMaterial returns at the first problem, so the other fields
    // may then be only partly filled.
    QString error;

    // The record's linear coefficient in 1/cm: density times the sum of columns 1 to 3. Columns 4
    // and 5 are left out, and materialFileStructure requires them to be zero. The grouping fixes
    // the order of the floating-point additions.
    double summed(qsizetype k) const
    {
        const auto &r = records[k];
        return density * (r[3] + (r[2] + r[1]));
    }

    /// The linear coefficient (1/cm) at E (MeV) as the program derives it: row j - 1 is the last
    /// record whose energy does not exceed E, log-log between it and row j.
    double interpolate(double energy) const
    {
        // Counts the leading records whose energy does not exceed E, which assumes the energies
        // ascend. At an edge listed twice with E equal to it, both records pass, so j - 1 is the
        // upper record. For Al at 0.0015596 MeV, log(E) - log(e0) is 0 and the result is that
        // record's value above the edge.
        qsizetype j = 0;
        while (j < records.size() && energy >= records[j][0]) {
            ++j;
        }
        // NaN below the first record and at or above the last one. The `<=` in closeRelative is
        // false for NaN, so such an energy fails the published-value test.
        if (j == 0 || j == records.size()) {
            return std::nan("");
        }
        const double e0 = records[j - 1][0];
        const double e1 = records[j][0];
        const double m0 = summed(j - 1);
        const double m1 = summed(j);
        // Straight-line interpolation of log(mu) against log(E) between records j - 1 and j.
        return std::exp(std::log(m0) + (std::log(energy) - std::log(e0)) /
                                           (std::log(e1) - std::log(e0)) *
                                           (std::log(m1) - std::log(m0)));
    }
};

Material readMaterial(const QString &path)
{
    Material m;
    const QList<QByteArray> text = lines(fileBytes(path));
    // A title, a density and a count are needed before anything else is read.
    if (text.size() < 3) {
        m.error = QStringLiteral("fewer than three lines");
        return m;
    }
    m.title = QString::fromUtf8(text[0]);
    bool ok = false;
    m.density = text[1].trimmed().toDouble(&ok);
    if (!ok) {
        m.error = QStringLiteral("line 2 is not a density");
        return m;
    }
    const int count = text[2].trimmed().toInt(&ok);
    if (!ok || count < 1 || count > kMaxRecords) {
        m.error = QStringLiteral("line 3 is not a record count from 1 to %1").arg(kMaxRecords);
        return m;
    }
    // The line count must match the count exactly: one line per record and nothing after the last.
    if (text.size() != 3 + count) {
        m.error =
            QStringLiteral("%1 record lines for a count of %2").arg(text.size() - 3).arg(count);
        return m;
    }
    for (int k = 0; k < count; ++k) {
        const QList<double> values = numbers(text[3 + k]);
        // Any field that is not a number also lands here, because numbers then returns an empty
        // list.
        if (values.size() != 6) {
            m.error = QStringLiteral("line %1 is not six numbers").arg(4 + k);
            return m;
        }
        m.records.append({values[0], values[1], values[2], values[3], values[4], values[5]});
    }
    return m;
}

struct AirRow
{
    // Energy in MeV, as in the CSV's first column.
    double energy; // MeV
    double muEn;   // cm2/g
};

/// The energy-absorption column of the NIST dry-air table kept beside the generator.
QList<AirRow> readAirTable()
{
    QList<AirRow> rows;
    // Comment lines and blank lines are skipped. Only rows of exactly three numbers are kept,
    // taking the first (energy) and third (energy-absorption) values; other rows are dropped
    // silently.
    for (const QByteArray &line : lines(fileBytes(sourcePath("tools/nist-air-dry-muen.csv")))) {
        if (line.startsWith('#') || line.trimmed().isEmpty()) {
            continue;
        }
        const QList<double> values = numbers(line);
        if (values.size() == 3) {
            rows.append({values[0], values[2]});
        }
    }
    return rows;
}

// Log-log straight line through a and b. The same formula extrapolates when e lies outside the
// interval [a.energy, b.energy].
double logLog(double e, const AirRow &a, const AirRow &b)
{
    return std::exp(std::log(a.muEn) + (std::log(e) - std::log(a.energy)) /
                                           (std::log(b.energy) - std::log(a.energy)) *
                                           (std::log(b.muEn) - std::log(a.muEn)));
}

/// Log-log in the NIST rows; at the doubly listed argon edge the value above it; below the first
/// row extrapolated from the first two.
double airMuEn(const QList<AirRow> &rows, double energy)
{
    // Same search as Material::interpolate. j counts the rows with energy not above e, so at a
    // doubly listed energy j - 1 is the later (upper) row.
    qsizetype j = 0;
    while (j < rows.size() && energy >= rows[j].energy) {
        ++j;
    }
    // Below the first row the line through the first two rows is extended, so at least two rows
    // must be present.
    if (j == 0) {
        return logLog(energy, rows[0], rows[1]);
    }
    // An exact energy returns the row's own value, the upper one at an edge. Past the last row the
    // result is NaN, which fails the comparison.
    if (rows[j - 1].energy == energy || j == rows.size()) {
        return rows[j - 1].energy == energy ? rows[j - 1].muEn : std::nan("");
    }
    return logLog(energy, rows[j - 1], rows[j]);
}

} // namespace

class TestDataFiles final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shippedFileExists_data();
    void shippedFileExists();
    void generatorReproducesShippedFile_data();
    void generatorReproducesShippedFile();
    void generatorWritesExactlyTheShippedFiles();
    void tableLayout_data();
    void tableLayout();
    void tableMatchesPublishedValue_data();
    void tableMatchesPublishedValue();
    void airColumnFollowsNistTable_data();
    void airColumnFollowsNistTable();
    void materialFileStructure_data();
    void materialFileStructure();
    void materialMatchesPublishedValue_data();
    void materialMatchesPublishedValue();

private:
    // Receives the generator's output once per test run; every per-file comparison reads from
    // here.
    QTemporaryDir m_generated;
    bool m_canGenerate = false;
    // Stays empty when the generator succeeded or was never run. Only the generator tests report
    // it.
    QString m_generatorFailure;
};

// The generator is run a single time here rather than once per data row. A generator failure is
// recorded instead of verified, so the layout and published-value tests still run.
void TestDataFiles::initTestCase()
{
    QVERIFY(dataDir().exists());
    QVERIFY(m_generated.isValid());

    QProcess probe;
    probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import xraylib")});
    // waitForFinished(-1) waits with no time limit.
    m_canGenerate = probe.waitForStarted() && probe.waitForFinished(-1) &&
                    probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    if (!m_canGenerate) {
        return;
    }
    QProcess generator;
    // stdout and stderr are merged so that readAll puts both into the failure message.
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(kPython, {sourcePath(QStringLiteral("tools/gen_data.py")),
                              QStringLiteral("--out"), m_generated.path()});
    const bool finished = generator.waitForStarted() && generator.waitForFinished(-1);
    if (!finished || generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0) {
        m_generatorFailure = QStringLiteral("gen_data.py failed (exit %1): %2")
                                 .arg(generator.exitCode())
                                 .arg(QString::fromUtf8(generator.readAll()));
    }
}

void TestDataFiles::shippedFileExists_data()
{
    QTest::addColumn<QString>("name");
    // Names that must exist whatever the generator produces, so a file missing from both folders
    // is still caught.
    const QStringList required{"MUs02.dat",      "MUs05.dat",        "Be.ele",
                               "C.ele",          "Al.ele",           "Ti.ele",
                               "Cu.ele",         "Zn.ele",           "Mo.ele",
                               "Rh.ele",         "Ag.ele",           "Sn.ele",
                               "Gd.ele",         "Ta.ele",           "W.ele",
                               "Au.ele",         "Pb.ele",           "Water.mix",
                               "Air.mix",        "PMMA.mix",         "Polyethylene.mix",
                               "SoftTissue.mix", "CorticalBone.mix", "AdiposeTissue.mix"};
    for (const QString &name : required) {
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

void TestDataFiles::shippedFileExists()
{
    QFETCH(QString, name);
    QVERIFY2(QFileInfo(dataDir().filePath(name)).isFile(), qPrintable(name + " is not shipped"));
}

void TestDataFiles::generatorReproducesShippedFile_data()
{
    QTest::addColumn<QString>("name");
    // Rows come from the files actually shipped. A shipped file that was not generated fails in
    // the test; generated files that are not shipped are caught by
    // generatorWritesExactlyTheShippedFiles.
    for (const QString &name : shippedFiles(dataDir())) {
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

void TestDataFiles::generatorReproducesShippedFile()
{
    QFETCH(QString, name);
    if (!m_canGenerate) {
        QSKIP("/usr/bin/python3 cannot import xraylib");
    }
    QVERIFY2(m_generatorFailure.isEmpty(), qPrintable(m_generatorFailure));
    const QString generatedPath = QDir(m_generated.path()).filePath(name);
    QVERIFY2(QFileInfo(generatedPath).isFile(), qPrintable(name + " was not generated"));
    const QByteArray shipped = fileBytes(dataDir().filePath(name));
    const QByteArray generated = fileBytes(generatedPath);
    QVERIFY2(shipped == generated, qPrintable(firstDifference(shipped, generated)));
}

void TestDataFiles::generatorWritesExactlyTheShippedFiles()
{
    if (!m_canGenerate) {
        QSKIP("/usr/bin/python3 cannot import xraylib");
    }
    QVERIFY2(m_generatorFailure.isEmpty(), qPrintable(m_generatorFailure));
    const QStringList generated = shippedFiles(QDir(m_generated.path()));
    // Guards against an empty output passing the comparison when the shipped list is also empty.
    QVERIFY(!generated.isEmpty());
    // Both lists are sorted by name, so this compares the sets exactly.
    QCOMPARE(shippedFiles(dataDir()), generated);
}

void TestDataFiles::tableLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("perKeV");
    QTest::addColumn<int>("rows");
    QTest::newRow("0.2 keV grid") << "MUs02.dat" << 5 << 750;
    QTest::newRow("0.5 keV grid") << "MUs05.dat" << 2 << 300;
}

void TestDataFiles::tableLayout()
{
    QFETCH(QString, name);
    QFETCH(int, perKeV);
    QFETCH(int, rows);
    const QByteArray bytes = fileBytes(dataDir().filePath(name));
    // lines() needs LF-only files with a final LF, so both are checked before splitting.
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.endsWith('\n'));
    const QList<QByteArray> text = lines(bytes);
    // The header plus one line per row.
    QCOMPARE(text.size(), rows + 1);

    const QByteArray &header = text[0];
    // numbers returns empty when any field is not a number, so a header that parsed would be
    // mistaken for data.
    QVERIFY2(numbers(header).isEmpty(), "the header must not read as a data row");
    for (const char *origin : {"keV", "1/cm", "cm2/g", "xraylib", "NIST"}) {
        QVERIFY2(header.contains(origin), origin);
    }

    // Tenths of a keV per row: 10 / 5 = 2 on the 0.2 keV grid and 10 / 2 = 5 on the 0.5 keV grid.
    const int tenthsPerStep = 10 / perKeV;
    for (int k = 1; k <= rows; ++k) {
        const QByteArray &line = text[k];
        const QList<double> values = numbers(line);
        QVERIFY2(values.size() == 5, line.constData());
        // For example, row 3 of MUs02.dat gives 6 tenths and the text "0.6"; row 300 of MUs05.dat
        // gives 1500 and "150.0". The energy must be written with exactly one decimal digit.
        const int tenths = k * tenthsPerStep;
        const QByteArray energy =
            QByteArray::number(tenths / 10) + '.' + QByteArray::number(tenths % 10);
        QVERIFY2(line.split(',').first().trimmed() == energy, line.constData());
        for (int column = 1; column <= 4; ++column) {
            QVERIFY2(values[column] > 0 && std::isfinite(values[column]), line.constData());
        }
    }
}

void TestDataFiles::tableMatchesPublishedValue_data()
{
    // NIST SRD 126 (Hubbell & Seltzer) mass coefficients times the table densities: tungsten
    // 19.3, aluminium 2.699, copper 8.96 g/cm3; air is the mass energy-absorption coefficient.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("perKeV");
    QTest::addColumn<int>("energyTenths");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("expected");
    const int w = int(Column::Tungsten);
    const int al = int(Column::Aluminium);
    const int cu = int(Column::Copper);
    const int air = int(Column::Air);
    QTest::newRow("tungsten 20 keV, above the L edges")
        << "MUs02.dat" << 5 << 200 << w << 65.73 * 19.3;
    QTest::newRow("tungsten 60 keV, below the K edge")
        << "MUs02.dat" << 5 << 600 << w << 3.713 * 19.3;
    QTest::newRow("tungsten 80 keV, above the K edge")
        << "MUs05.dat" << 2 << 800 << w << 7.810 * 19.3;
    QTest::newRow("tungsten 100 keV") << "MUs02.dat" << 5 << 1000 << w << 4.438 * 19.3;
    QTest::newRow("tungsten 150 keV, last row") << "MUs05.dat" << 2 << 1500 << w << 1.581 * 19.3;
    QTest::newRow("aluminium 10 keV") << "MUs05.dat" << 2 << 100 << al << 26.23 * 2.699;
    QTest::newRow("aluminium 50 keV") << "MUs02.dat" << 5 << 500 << al << 0.3681 * 2.699;
    QTest::newRow("aluminium 100 keV") << "MUs05.dat" << 2 << 1000 << al << 0.1704 * 2.699;
    QTest::newRow("copper 10 keV, above the K edge")
        << "MUs02.dat" << 5 << 100 << cu << 216.0 * 8.96;
    QTest::newRow("copper 30 keV") << "MUs02.dat" << 5 << 300 << cu << 10.91 * 8.96;
    QTest::newRow("copper 50 keV") << "MUs05.dat" << 2 << 500 << cu << 2.613 * 8.96;
    QTest::newRow("air 10 keV") << "MUs05.dat" << 2 << 100 << air << 4.742;
    QTest::newRow("air 30 keV") << "MUs02.dat" << 5 << 300 << air << 0.1537;
    QTest::newRow("air 60 keV") << "MUs02.dat" << 5 << 600 << air << 0.03041;
    QTest::newRow("air 150 keV, last row") << "MUs05.dat" << 2 << 1500 << air << 0.02496;
}

void TestDataFiles::tableMatchesPublishedValue()
{
    QFETCH(QString, name);
    QFETCH(int, perKeV);
    QFETCH(int, energyTenths);
    QFETCH(int, column);
    QFETCH(double, expected);
    const QList<QByteArray> text = lines(fileBytes(dataDir().filePath(name)));
    // text[0] is the header, so the row index equals the energy in grid steps. For example, 200
    // tenths * 5 / 10 = row 100, which is 20.0 keV on the 0.2 keV grid; each listed energy divides
    // exactly.
    const int row = energyTenths * perKeV / 10;
    QVERIFY(row < text.size());
    const QList<double> values = numbers(text[row]);
    QCOMPARE(values.size(), 5);
    // The written energy is compared as a double, which confirms the row index landed on the
    // intended energy.
    QCOMPARE(values[0], energyTenths / 10.0);
    QVERIFY2(testsupport::closeRelative(values[column], expected, kPublishedTolerance),
             qPrintable(QStringLiteral("%1, expected %2").arg(values[column]).arg(expected)));
}

void TestDataFiles::airColumnFollowsNistTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("perKeV");
    QTest::newRow("0.2 keV grid") << "MUs02.dat" << 5;
    QTest::newRow("0.5 keV grid") << "MUs05.dat" << 2;
}

void TestDataFiles::airColumnFollowsNistTable()
{
    QFETCH(QString, name);
    QFETCH(int, perKeV);
    const QList<AirRow> nist = readAirTable();
    // A lower bound that makes an unread or truncated CSV fail here rather than in the
    // interpolation.
    QVERIFY(nist.size() >= 20);
    const QList<QByteArray> text = lines(fileBytes(dataDir().filePath(name)));
    QVERIFY(text.size() > 1);
    for (qsizetype k = 1; k < text.size(); ++k) {
        const QList<double> values = numbers(text[k]);
        QCOMPARE(values.size(), 5);
        // Row k lies at k / perKeV keV, converted to MeV. For example, k = 150 on the 0.2 keV grid
        // gives 150 / 5000 = 0.03 MeV.
        const double energy = double(k) / (perKeV * 1000.0);
        const double expected = airMuEn(nist, energy);
        // Six significant digits are written.
        QVERIFY2(testsupport::closeRelative(values[int(Column::Air)], expected, 1e-5),
                 qPrintable(QStringLiteral("row %1: %2, expected %3")
                                .arg(k)
                                .arg(values[int(Column::Air)])
                                .arg(expected)));
    }
}

void TestDataFiles::materialFileStructure_data()
{
    QTest::addColumn<QString>("name");
    // Only the material files are checked; the tables are covered by tableLayout.
    for (const QString &name : dataDir().entryList({"*.ele", "*.mix"}, QDir::Files, QDir::Name)) {
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

void TestDataFiles::materialFileStructure()
{
    QFETCH(QString, name);
    const QString path = dataDir().filePath(name);
    const QByteArray bytes = fileBytes(path);
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.endsWith('\n'));
    const Material m = readMaterial(path);
    QVERIFY2(m.error.isEmpty(), qPrintable(m.error));

    // A Japanese name, then the symbol or formula in parentheses; an element names its own symbol.
    static const QRegularExpression titleShape(QStringLiteral("^\\S.* \\(\\S+\\)\\S*$"));
    QVERIFY2(titleShape.match(m.title).hasMatch(), qPrintable(m.title));
    // At least one character at U+3000 or above is taken as the sign of a Japanese name.
    QVERIFY2(std::any_of(m.title.cbegin(), m.title.cend(),
                         [](QChar c) { return c.unicode() >= 0x3000; }),
             qPrintable(m.title));
    if (name.endsWith(QStringLiteral(".ele"))) {
        // For example, "Sn.ele" gives "Sn", and the title must then end in " (Sn)".
        const QString symbol = QFileInfo(name).completeBaseName();
        QVERIFY2(m.title.endsWith(QStringLiteral(" (") + symbol + ')'), qPrintable(m.title));
    }

    QVERIFY(m.density > 0);
    QVERIFY(m.records.size() >= 1 && m.records.size() <= kMaxRecords);
    // The first record at or below 1 keV and the last strictly above 150 keV keep interpolate from
    // returning NaN anywhere from 1 to 150 keV, since it fails at or above the last record.
    QVERIFY(m.records.first()[0] <= 0.001);
    QVERIFY(m.records.last()[0] > 0.15);
    for (qsizetype k = 0; k < m.records.size(); ++k) {
        const auto &r = m.records[k];
        const QString where = QStringLiteral("record %1").arg(k + 1);
        QVERIFY2(r[0] > 0, qPrintable(where));
        QVERIFY2(r[1] >= 0 && r[2] >= 0 && r[3] >= 0, qPrintable(where));
        QVERIFY2(m.summed(k) > 0 && std::isfinite(m.summed(k)), qPrintable(where));
        // Columns 4 and 5 must be zero because summed, and so interpolate, leaves them out.
        QVERIFY2(r[4] == 0 && r[5] == 0, qPrintable(where + ": pair production below 1 MeV"));
        if (k == 0) {
            continue;
        }
        const double previous = m.records[k - 1][0];
        // Energies must not decrease, since both forward searches assume ascending order.
        QVERIFY2(r[0] >= previous, qPrintable(where + ": energies decrease"));
        if (r[0] == previous) {
            // An absorption edge: listed exactly twice, the attenuation rising across it.
            QVERIFY2(k < 2 || m.records[k - 2][0] != r[0], qPrintable(where + ": thrice"));
            QVERIFY2(m.summed(k) > m.summed(k - 1), qPrintable(where + ": edge does not rise"));
        }
    }
}

void TestDataFiles::materialMatchesPublishedValue_data()
{
    // NIST SRD 126 (Hubbell & Seltzer) mass attenuation coefficients, cm2/g. Energies in MeV as
    // written in the files, so that an energy at an edge is the same double as the record's.
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("expected");
    QTest::newRow("aluminium 1 keV, first channel") << "Al.ele" << 0.001 << 1185.0;
    QTest::newRow("aluminium just below the K edge") << "Al.ele" << 0.0015595 << 362.1;
    QTest::newRow("aluminium at the K edge takes the value above")
        << "Al.ele" << 0.0015596 << 3957.0;
    QTest::newRow("aluminium 50 keV") << "Al.ele" << 0.05 << 0.3681;
    QTest::newRow("copper 30 keV") << "Cu.ele" << 0.03 << 10.91;
    QTest::newRow("tungsten just below the K edge") << "W.ele" << 0.06952 << 2.552;
    QTest::newRow("tungsten at the K edge takes the value above") << "W.ele" << 0.069525 << 11.23;
    QTest::newRow("tungsten 100 keV") << "W.ele" << 0.1 << 4.438;
    QTest::newRow("lead 50 keV") << "Pb.ele" << 0.05 << 8.042;
    QTest::newRow("lead just below the K edge") << "Pb.ele" << 0.088 << 1.910;
    QTest::newRow("lead at the K edge takes the value above") << "Pb.ele" << 0.0880045 << 7.683;
    QTest::newRow("lead 100 keV") << "Pb.ele" << 0.1 << 5.549;
    QTest::newRow("water 50 keV") << "Water.mix" << 0.05 << 0.2269;
    QTest::newRow("water 60 keV") << "Water.mix" << 0.06 << 0.2059;
    QTest::newRow("dry air 20 keV") << "Air.mix" << 0.02 << 0.7779;
    QTest::newRow("dry air 150 keV, last channel") << "Air.mix" << 0.15 << 0.1356;
}

void TestDataFiles::materialMatchesPublishedValue()
{
    QFETCH(QString, name);
    QFETCH(double, energy);
    QFETCH(double, expected);
    const Material m = readMaterial(dataDir().filePath(name));
    QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
    // Dividing by the file's density turns the linear coefficient back into the published cm2/g.
    const double massCoefficient = m.interpolate(energy) / m.density;
    QVERIFY2(
        testsupport::closeRelative(massCoefficient, expected, kPublishedTolerance),
        qPrintable(QStringLiteral("%1 cm2/g, expected %2").arg(massCoefficient).arg(expected)));
}

// No window is needed: the tests only read files and run processes.
QTEST_GUILESS_MAIN(TestDataFiles)
#include "test_datafiles.moc"
