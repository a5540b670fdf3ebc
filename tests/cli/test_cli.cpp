/*
 * Runs the command-line calculator through testsupport::runCalc and checks its exit codes, its
 * error text and each output format (csv, json, table, quality and the result file) against the
 * same calculation done in-process with the calc library. init() runs before every test and gives
 * it a fresh temporary folder filled by writeCliFolder, so a file one test writes or replaces
 * (B_SPCTL.temp, MUs05.dat, Pb.ele) never reaches the next. The private library() helper turns a
 * Conditions value and three mode enums into the request the arguments stand for. Each data row
 * therefore pairs an argument list with those values by hand, and both halves must change
 * together.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "beamquality.h"
#include "calculation.h"
#include "clirun.h"
#include "materialfile.h"
#include "numberformat.h"
#include "resultfile.h"
#include "tablefixture.h"
#include "tempfolder.h"

namespace {

using Run = testsupport::CliRun;

/// The numeric inputs of a run, in the command's units (kV, degrees, mm).
struct Conditions
{
    // The defaults must equal the command's own defaults, because the "defaults" rows run with no
    // arguments and compare the output against Conditions{}.
    double kv = 100;
    double angle = 12;
    double inherentMm = 2.5;
    double alMm = 0;
    double cuMm = 0;
    double tinMm = 0; ///< Sn.ele of the working folder when above 0
};

/// Every input away from its default and from each other, so a value in the wrong place or a
/// missing unit conversion shows.
const Conditions kEveryInput{90, 17, 1.5, 0.7, 0.05, 0.1};
// Must stay in step with kEveryInput (90 kV, 17 deg, 1.5, 0.7 Al, 0.05 Cu, 0.1 mm Sn.ele). The
// width 0.2, waveform 3p12 and exposure quantity are matched separately by the data rows that use
// this list (Fine, ThreePhase12Peak, Exposure).
const QStringList kEveryInputArgs{"--kv",     "90",         "--angle", "17",   "--inherent",
                                  "1.5",      "--al",       "0.7",     "--cu", "0.05",
                                  "--filter", "Sn.ele:0.1", "--width", "0.2",  "--waveform",
                                  "3p12",     "--quantity", "exposure"};
// Nine keys. Their order is the line order of --format quality and the index order of figuresOf.
// The same set must make up the json "quality" object and appear in --help.
const QStringList kQualityKeys = {
    "hvl1_mm_al",          "hvl2_mm_al",     "homogeneity_al",  "hvl1_mm_cu",
    "hvl2_mm_cu",          "homogeneity_cu", "mean_energy_keV", "kerma_mean_energy_keV",
    "effective_energy_keV"};

/// The library's figures in the order of `kQualityKeys`.
std::vector<std::optional<double>> figuresOf(const calc::BeamQuality &q)
{
    // Position k here must be the figure named by kQualityKeys[k]. A swap would compare every
    // later figure against the wrong key.
    return {q.hvl1AlMm,      q.hvl2AlMm,      q.homogeneityAl,      q.hvl1CuMm,          q.hvl2CuMm,
            q.homogeneityCu, q.meanEnergyKeV, q.kermaMeanEnergyKeV, q.effectiveEnergyKeV};
}

} // namespace

// Needed so that QTest::addColumn<Conditions> and QFETCH can carry the struct through the data
// rows.
Q_DECLARE_METATYPE(Conditions)

class TestCli final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void usageErrors_data();
    void usageErrors();
    void calculationErrors_data();
    void calculationErrors();
    void csvMatchesTheLibrary_data();
    void csvMatchesTheLibrary();
    void resultFileOnlyWhenAsked();
    void resultFileScaleOfAWeakBeamIsPlain();
    void jsonHoldsInputsAndChannels();
    void jsonChannelsAreTheCsvChannels();
    void jsonNamesEveryFilterByItsTitle();
    void tableShowsEveryInputInItsPlace();
    void qualityMatchesTheLibrary_data();
    void qualityMatchesTheLibrary();
    void qualitySameForEveryQuantity_data();
    void qualitySameForEveryQuantity();
    void undefinedFiguresAreNull();
    void helpListsEveryOption();

private:
    // Replaced in init() before each test. Destroying the old QTemporaryDir removes the previous
    // test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;

    /// The library's calculation of the same run: its tables, the spectrum and the quantity shown.
    struct Library
    {
        calc::Tables tables;
        calc::Spectrum spectrum;
        calc::QuantityValues shown;
    };

    // Mirrors what the command does for these inputs: a request with the tin filter only when
    // tinMm > 0, tables for the width, the spectrum, and the values of the shown quantity. Sn.ele
    // and the tables are read from the test's own folder, the one the command runs in, so both
    // sides see the same fixture data.
    std::unique_ptr<Library> library(calc::ChannelWidth width, calc::Waveform waveform,
                                     calc::Quantity quantity, const Conditions &c) const
    {
        calc::Request request;
        request.width = width;
        request.waveform = waveform;
        // The filter carries the grid width too, so its coefficients are laid on the same channels
        // as the spectrum.
        if (c.tinMm > 0) {
            request.filters.push_back(
                {calc::readMaterialFile(testsupport::folderOf(*m_dir) / "Sn.ele"), c.tinMm, width});
        }
        request.kv = c.kv;
        request.angleDeg = c.angle;
        request.inherentAlMm = c.inherentMm;
        request.addedAlMm = c.alMm;
        request.addedCuMm = c.cuMm;
        auto lib = std::make_unique<Library>();
        lib->tables = calc::loadTables(width, testsupport::folderOf(*m_dir));
        lib->spectrum = calc::computeSpectrum(request, lib->tables);
        lib->shown = calc::quantityValues(lib->spectrum, quantity, lib->tables);
        return lib;
    }

    // The temporary folder is the working folder of every run, so relative names such as Sn.ele
    // and B_SPCTL.temp resolve inside it.
    Run run(const QStringList &args) { return testsupport::runCalc(m_dir->path(), args); }
};

void TestCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Writes the fixture tables and the Sn.ele material that the filter rows and library() read.
    testsupport::writeCliFolder(testsupport::folderOf(*m_dir));
}

// Rows the command must refuse while reading its arguments, before any calculation. Only a
// substring of the message is checked.
void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("voltage not a number") << QStringList{"--kv", "abc"} << "not a number";
    QTest::newRow("voltage with unit") << QStringList{"--kv", "100kV"} << "not a number";
    // 150.5 and 29.9 lie just outside 30 to 150. The bound 150 itself is accepted, as the csv row
    // at 150 kV shows.
    QTest::newRow("voltage above 150") << QStringList{"--kv", "150.5"} << "30 to 150";
    QTest::newRow("voltage below 30") << QStringList{"--kv", "29.9"} << "30 to 150";
    // "nan" reads as a floating-point value to common parsers, yet it must still be refused as not
    // a number.
    QTest::newRow("NaN angle") << QStringList{"--angle", "nan"} << "not a number";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
    QTest::newRow("unknown width") << QStringList{"--width", "0.3"} << "width";
    QTest::newRow("unknown waveform") << QStringList{"--waveform", "2p"} << "waveform";
    QTest::newRow("filter without thickness") << QStringList{"--filter", "Sn.ele"} << "FILE:MM";
    // Each filter alone is valid, and three are accepted (jsonNamesEveryFilterByItsTitle passes
    // three). Only the fourth makes this fail.
    QTest::newRow("four filters") << QStringList{"--filter", "Sn.ele:1", "--filter", "Sn.ele:1",
                                                 "--filter", "Sn.ele:1", "--filter", "Sn.ele:1"}
                                  << "at most three";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    // Usage errors exit with 2 and calculation errors with 1. In both cases stdout stays empty, so
    // no partial output can be mistaken for a result.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// Rows whose arguments parse but whose calculation fails. The angles 0, 90 and 200 pass the parser
// and fail later, while 89.999 succeeds in a csv row.
void TestCli::calculationErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("angle 0") << QStringList{"--angle", "0"} << "target angle";
    QTest::newRow("angle 90") << QStringList{"--angle", "90"} << "target angle";
    QTest::newRow("angle 200") << QStringList{"--angle", "200"} << "target angle";
    QTest::newRow("tables missing") << QStringList{"--data-dir", "nowhere"} << "MUs05.dat";
    QTest::newRow("material missing") << QStringList{"--filter", "Pb.ele:1"} << "Pb.ele";
    // This row and the next pass the same arguments. Each checks a different part of the one
    // message: the working folder is named, and so is the --data-dir folder.
    QTest::newRow("material missing, the working folder named")
        << QStringList{"--data-dir", "tables", "--filter", "Pb.ele:1"}
        << "Pb.ele: not found in the working folder";
    QTest::newRow("material missing, --data-dir named")
        << QStringList{"--data-dir", "tables", "--filter", "Pb.ele:1"} << "), tables";
    // 1e7 mm of copper absorbs every channel, so there is no maximum to scale by.
    QTest::newRow("everything filtered") << QStringList{"--cu", "1e7"} << "absorb";
}

void TestCli::calculationErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args + QStringList{"--result-file"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(m_dir->filePath("B_SPCTL.temp")));
}

void TestCli::csvMatchesTheLibrary_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<calc::ChannelWidth>("width");
    QTest::addColumn<calc::Waveform>("waveform");
    QTest::addColumn<calc::Quantity>("quantity");
    QTest::addColumn<Conditions>("conditions");

    using calc::ChannelWidth, calc::Waveform, calc::Quantity;
    QTest::newRow("defaults") << QStringList{} << ChannelWidth::Medium
                              << Waveform::ConstantPotential << Quantity::PhotonFluence
                              << Conditions{};
    QTest::newRow("0.2 keV 150 kV single-phase")
        << QStringList{"--kv", "150", "--width", "0.2", "--waveform", "1p"} << ChannelWidth::Fine
        << Waveform::SinglePhase << Quantity::PhotonFluence << Conditions{150};
    QTest::newRow("1.0 keV exposure three-phase")
        << QStringList{"--width", "1.0", "--quantity", "exposure", "--waveform", "3p12"}
        << ChannelWidth::Coarse << Waveform::ThreePhase12Peak << Quantity::Exposure << Conditions{};
    QTest::newRow("energy fluence, added Al and tin")
        << QStringList{"--kv", "80", "--quantity", "energy", "--al", "1", "--filter", "Sn.ele:0.1"}
        << ChannelWidth::Medium << Waveform::ConstantPotential << Quantity::EnergyFluence
        << Conditions{80, 12, 2.5, 1.0, 0, 0.1};
    QTest::newRow("every input off its default")
        << kEveryInputArgs << ChannelWidth::Fine << Waveform::ThreePhase12Peak << Quantity::Exposure
        << kEveryInput;
    QTest::newRow("angle just below 90")
        << QStringList{"--angle", "89.999"} << ChannelWidth::Medium << Waveform::ConstantPotential
        << Quantity::PhotonFluence << Conditions{100, 89.999};
}

void TestCli::csvMatchesTheLibrary()
{
    QFETCH(QStringList, args);
    QFETCH(calc::ChannelWidth, width);
    QFETCH(calc::Waveform, waveform);
    QFETCH(calc::Quantity, quantity);
    QFETCH(Conditions, conditions);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 0);
    const auto lib = library(width, waveform, quantity, conditions);

    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    const int count = calc::channelCount(width);
    QCOMPARE(lines.size(), count + 1);
    QVERIFY(lines.first().startsWith("energy_keV,"));
    int exponentForms = 0;
    for (int i = 1; i <= count; ++i) {
        const QStringList fields = lines.at(i).split(',');
        QCOMPARE(fields.size(), 2);
        // The energy is the channel number times the width, rounded to one decimal. Example: Fine,
        // i = 3 gives 3 * 0.2 * 10 = 6.000000000000001, which rounds to 6, so 0.6.
        QCOMPARE(fields[0].toDouble(), std::round(i * calc::channelWidth(width) * 10) / 10);
        // 17 significant digits give back the very double, in the text of printf's "%.17g".
        const double value = lib->shown.values[static_cast<std::size_t>(i)] / lib->shown.maximum;
        // The value is relative to the maximum of the shown quantity, so the largest channel reads
        // 1.
        QCOMPARE(fields[1].toDouble(), value);
        char expected[40];
        // Beyond numeric equality, the text itself must be the %.17g form, character for
        // character.
        std::snprintf(expected, sizeof expected, "%.17g", value);
        QCOMPARE(fields[1], QString::fromLatin1(expected));
        exponentForms += fields[1].contains('e') ? 1 : 0;
    }
    // Both forms of the text occur: the weak low channels below 1e-4 take the exponent form.
    QVERIFY(exponentForms > 0);
    QVERIFY(exponentForms < count);
}

void TestCli::resultFileOnlyWhenAsked()
{
    // Without --result-file, a successful run must not write B_SPCTL.temp.
    QCOMPARE(run({"--kv", "80"}).exitCode, 0);
    QVERIFY(!QFile::exists(m_dir->filePath("B_SPCTL.temp")));
    QCOMPARE(run({"--kv", "80", "--result-file"}).exitCode, 0);
    const std::string text = testsupport::readText(testsupport::folderOf(*m_dir) / "B_SPCTL.temp");
    // The file uses CRLF line ends. Splitting gives 302 pieces. Piece k holds (k+1) * 0.5 keV, so
    // piece 0 is 0.5 keV and piece 159 is 80.0 keV, which is the tube voltage itself and reads
    // zero. Piece 300 is the scale line checked by the next test.
    const QStringList lines = QString::fromStdString(text).split("\r\n");
    QCOMPARE(lines.size(), 302);
    QCOMPARE(lines.at(0), QStringLiteral("0000.5, 0.00000"));
    QCOMPARE(lines.at(159), QStringLiteral("0080.0, 0.00000"));
}

void TestCli::resultFileScaleOfAWeakBeamIsPlain()
{
    // 30 kV behind 0.4 mm of copper: a maximum of about 8E-05, plain digits down to 1E-05.
    const Run r =
        run({"--kv", "30", "--cu", "0.4", "--result-file", "--data-dir", KESTRANE_DATA_DIR});
    QCOMPARE(r.exitCode, 0);
    const std::string text = testsupport::readText(testsupport::folderOf(*m_dir) / "B_SPCTL.temp");
    const QStringList lines = QString::fromStdString(text).split("\r\n");
    QCOMPARE(lines.size(), 302);
    const QString scale = lines.at(300);
    // A space, then 0.0000 and a non-zero digit. This is a plain decimal, so a small scale must
    // not switch to exponent notation.
    QVERIFY2(QRegularExpression(QStringLiteral("^ 0\\.0000[1-9][0-9]*$")).match(scale).hasMatch(),
             qPrintable(scale));
}

void TestCli::jsonHoldsInputsAndChannels()
{
    const Run r = run({"--format", "json", "--width", "0.2", "--kv", "60"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc["inputs"].toObject()["kv"].toDouble(), 60.0);
    QCOMPARE(doc["inputs"].toObject()["waveform"].toString(), QStringLiteral("cp"));
    // 150 keV / 0.2 keV gives 750 channels.
    QCOMPARE(doc["energies_keV"].toArray().size(), 750);
    const QJsonArray values = doc["values"].toArray();
    QCOMPARE(values.size(), 750);
    double maximum = 0;
    for (const auto &v : values) {
        maximum = std::max(maximum, v.toDouble());
    }
    // The values are scaled so that their largest is exactly 1.
    QCOMPARE(maximum, 1.0);
    // Index 299 is channel 300, which is 60.0 keV, equal to the voltage.
    QCOMPARE(values.at(299).toDouble(), 0.0); // 60 keV itself is not computed
}

void TestCli::jsonChannelsAreTheCsvChannels()
{
    const Run csv = run(kEveryInputArgs);
    const Run json = run(kEveryInputArgs + QStringList{"--format", "json"});
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(json.exitCode, 0);
    const QStringList lines = csv.out.split('\n', Qt::SkipEmptyParts);
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray energies = doc["energies_keV"].toArray();
    const QJsonArray values = doc["values"].toArray();
    QCOMPARE(energies.size(), 750);
    QCOMPARE(values.size(), 750);
    QCOMPARE(lines.size(), 751);
    for (int i = 1; i <= 750; ++i) {
        // Index i-1 of the json arrays is channel i, the same channel as csv line i.
        QCOMPARE(energies.at(i - 1).toDouble(), i * 0.2);
        QCOMPARE(values.at(i - 1).toDouble(), lines.at(i).section(',', 1).toDouble());
    }
}

void TestCli::jsonNamesEveryFilterByItsTitle()
{
    // Two materials, the first one twice: each filter carries the title of its own file, not
    // only the last one read.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "Pb.ele",
                           "鉛 (Pb)\n11.35\n2\n0.001, 1, 2, 5000, 0, 0\n0.2, 0.1, 0.1, 5, 0, 0\n");
    // Sn.ele is placed on both sides of Pb.ele. A title kept from the last file read would
    // therefore show on the third filter as Pb.
    const Run r = run({"--format", "json", "--filter", "Sn.ele:0.1", "--filter", "Pb.ele:0.01",
                       "--filter", "Sn.ele:0.05"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray filters =
        QJsonDocument::fromJson(r.out.toUtf8()).object()["inputs"].toObject()["filters"].toArray();
    const QStringList files{"Sn.ele", "Pb.ele", "Sn.ele"};
    const QStringList titles{"錫 (Sn)", "鉛 (Pb)", "錫 (Sn)"};
    const QList<double> thicknesses{0.1, 0.01, 0.05};
    QCOMPARE(filters.size(), 3);
    for (qsizetype k = 0; k < filters.size(); ++k) {
        const QJsonObject filter = filters.at(k).toObject();
        QCOMPARE(filter["file"].toString(), files.at(k));
        QCOMPARE(filter["title"].toString(), titles.at(k));
        QCOMPARE(filter["thickness_mm"].toDouble(), thicknesses.at(k));
    }
}

void TestCli::tableShowsEveryInputInItsPlace()
{
    const Run r = run(kEveryInputArgs + QStringList{"--format", "table"});
    QCOMPARE(r.exitCode, 0);
    // The header line lists the inputs in a fixed order with their units. Waveform is shown by its
    // option name.
    QVERIFY2(r.out.contains("# 90 kV, target 17 deg, 3p12, inherent 1.5 mm Al, added 0.7 mm Al, "
                            "0.05 mm Cu\n"),
             qPrintable(r.out));
    QVERIFY2(r.out.contains("# material filter Sn.ele, 0.1 mm\n"), qPrintable(r.out));

    // Channel 225 (45 keV) in its pattern, beside its energy.
    const auto lib = library(calc::ChannelWidth::Fine, calc::Waveform::ThreePhase12Peak,
                             calc::Quantity::Exposure, kEveryInput);
    // Channel 225 on the 0.2 keV grid is 45.0 keV. The value is formatted with the same pattern
    // the table uses.
    const QString expected = QString::fromStdString(
        calc::formatPattern(lib->shown.values[225] / lib->shown.maximum, "0.00000"));
    // A zero here would match an empty channel too, so the check needs a non-zero value.
    QVERIFY(expected != QStringLiteral("0.00000"));
    bool found = false;
    for (const QString &line : r.out.split('\n')) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        // Comment lines are skipped, and only a two-field row whose energy reads 45.0 is taken.
        if (!line.startsWith('#') && fields.size() == 2 && fields[0] == QStringLiteral("45.0")) {
            QCOMPARE(fields[1], expected);
            found = true;
        }
    }
    QVERIFY2(found, qPrintable(r.out));
}

void TestCli::qualityMatchesTheLibrary_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<calc::ChannelWidth>("width");
    QTest::addColumn<calc::Waveform>("waveform");
    QTest::addColumn<Conditions>("conditions");

    using calc::ChannelWidth, calc::Waveform;
    QTest::newRow("defaults") << QStringList{} << ChannelWidth::Medium
                              << Waveform::ConstantPotential << Conditions{};
    QTest::newRow("0.2 keV, 150 kV, 1 mm Cu")
        << QStringList{"--width", "0.2", "--kv", "150", "--cu", "1"} << ChannelWidth::Fine
        << Waveform::ConstantPotential << Conditions{150, 12, 2.5, 0, 1, 0};
    QTest::newRow("1.0 keV, 50 kV")
        << QStringList{"--width", "1.0", "--kv", "50"} << ChannelWidth::Coarse
        << Waveform::ConstantPotential << Conditions{50, 12, 2.5, 0, 0, 0};
    // Shown as exposure; the figures are those of the photon fluence.
    QTest::newRow("every input off its default")
        << kEveryInputArgs << ChannelWidth::Fine << Waveform::ThreePhase12Peak << kEveryInput;
}

void TestCli::qualityMatchesTheLibrary()
{
    QFETCH(QStringList, args);
    QFETCH(calc::ChannelWidth, width);
    QFETCH(calc::Waveform, waveform);
    QFETCH(Conditions, conditions);
    // The figures always come from the photon fluence, even for rows that show another quantity.
    const auto lib = library(width, waveform, calc::Quantity::PhotonFluence, conditions);
    const std::vector<std::optional<double>> expected =
        figuresOf(calc::beamQuality(lib->spectrum, lib->tables));

    // --format quality: one key,value line per figure, in full precision.
    const Run q = run(args + QStringList{"--format", "quality"});
    QCOMPARE(q.exitCode, 0);
    const QStringList lines = q.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), kQualityKeys.size());
    for (int k = 0; k < kQualityKeys.size(); ++k) {
        const QStringList fields = lines.at(k).split(',');
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields[0], kQualityKeys.at(k));
        // Every figure is defined for these rows. undefinedFiguresAreNull covers the null case.
        QVERIFY(expected[static_cast<std::size_t>(k)].has_value());
        QCOMPARE(fields[1].toDouble(), *expected[static_cast<std::size_t>(k)]);
    }

    // json: the "quality" object holds exactly these keys, with the same numbers.
    const Run j = run(args + QStringList{"--format", "json"});
    QCOMPARE(j.exitCode, 0);
    const QJsonObject quality =
        QJsonDocument::fromJson(j.out.toUtf8()).object()["quality"].toObject();
    QCOMPARE(quality.keys().size(), kQualityKeys.size());
    for (int k = 0; k < kQualityKeys.size(); ++k) {
        QCOMPARE(quality[kQualityKeys.at(k)].toDouble(), *expected[static_cast<std::size_t>(k)]);
    }

    // table: the figures with names and units, before the channel table.
    const Run t = run(args + QStringList{"--format", "table"});
    QCOMPARE(t.exitCode, 0);
    // Position of the channel table header. The quality figures must all come before it.
    const qsizetype channels = t.out.indexOf("E (keV)");
    // %#.4g gives four significant digits and keeps trailing zeros, so 2.5 would read 2.500. The
    // figure must be followed by the unit and a line end.
    const qsizetype hvl1 = t.out.indexOf(
        QRegularExpression(QStringLiteral("first half-value layer, aluminium +%1 mm Al\n")
                               .arg(QString::asprintf("%#.4g", *expected[0]))));
    // hvl1 > 0 also rules out -1, meaning not found.
    QVERIFY2(hvl1 > 0 && hvl1 < channels, qPrintable(t.out.left(channels)));
    QVERIFY(t.out.indexOf("effective energy (aluminium)") < channels);
}

void TestCli::qualitySameForEveryQuantity_data()
{
    QTest::addColumn<QStringList>("args");

    QTest::newRow("defaults") << QStringList{};
    QTest::newRow("80 kV, tin, single-phase")
        << QStringList{"--kv", "80", "--filter", "Sn.ele:0.1", "--waveform", "1p"};
}

void TestCli::qualitySameForEveryQuantity()
{
    QFETCH(QStringList, args);
    const Run fluence = run(args + QStringList{"--format", "quality", "--quantity", "fluence"});
    QCOMPARE(fluence.exitCode, 0);
    // One line per key, each ending in a newline.
    QCOMPARE(fluence.out.count('\n'), kQualityKeys.size());
    // No --quantity here, so this is the default quantity's quality object. The other quantities
    // are compared against it.
    const QJsonObject fluenceJson =
        QJsonDocument::fromJson(run(args + QStringList{"--format", "json"}).out.toUtf8())
            .object()["quality"]
            .toObject();
    for (const char *quantity : {"exposure", "energy"}) {
        const Run other = run(args + QStringList{"--format", "quality", "--quantity", quantity});
        QCOMPARE(other.exitCode, 0);
        // The quality text must match byte for byte, not just numerically.
        QCOMPARE(other.out, fluence.out);
        const Run json = run(args + QStringList{"--format", "json", "--quantity", quantity});
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object()["quality"].toObject(),
                 fluenceJson);
    }
}

void TestCli::undefinedFiguresAreNull()
{
    // Tables whose copper absorbs nothing (no copper layer exists) and whose aluminium
    // coefficient rises with the energy (no falling branch to read an effective energy on).
    std::string table = "E keV, W, Al, Cu, air (no copper, rising aluminium)\n";
    // 300 rows at 0.5 keV steps, from 0.5 to 150 keV. The columns are energy, W, Al (0.1 * e,
    // rising), Cu (0) and air.
    for (int k = 1; k <= 300; ++k) {
        const double e = k / 2.0;
        char row[160];
        std::snprintf(row, sizeof row, "%.1f, %.6E, %.6E, 0, %.6E\n", e,
                      testsupport::syntheticMu(2, e), 0.1 * e, testsupport::syntheticMu(5, e));
        table += row;
    }
    // Replaces the fixture's MUs05.dat for this test only, since init() makes a new folder for the
    // next one.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "MUs05.dat", table);
    const QStringList undefinedKeys = {"hvl1_mm_cu", "hvl2_mm_cu", "homogeneity_cu",
                                       "effective_energy_keV"};

    const QJsonObject quality = QJsonDocument::fromJson(run({"--format", "json"}).out.toUtf8())
                                    .object()["quality"]
                                    .toObject();
    QCOMPARE(quality.keys().size(), kQualityKeys.size());
    for (const QString &key : kQualityKeys) {
        // An undefined figure is json null, and a defined one is a number. Never both, never
        // neither.
        QVERIFY2(quality[key].isNull() == undefinedKeys.contains(key), qPrintable(key));
        QVERIFY2(quality[key].isDouble() != undefinedKeys.contains(key), qPrintable(key));
    }

    const Run lines = run({"--format", "quality"});
    QCOMPARE(lines.exitCode, 0);
    for (const QString &key : undefinedKeys) {
        // The surrounding newlines make each key a whole line. The last key, effective_energy_keV,
        // therefore needs a final newline.
        QVERIFY2(lines.out.contains(QStringLiteral("\n%1,null\n").arg(key)), qPrintable(key));
    }
    QVERIFY(lines.out.startsWith("hvl1_mm_al,"));
    // The first aluminium figure stays defined with these tables.
    QVERIFY(!lines.out.startsWith("hvl1_mm_al,null"));
    // The table spells an undefined figure as "undefined", after the name and padding.
    QVERIFY(run({"--format", "table"})
                .out.contains(QRegularExpression("effective energy \\(aluminium\\) +undefined\n")));
}

void TestCli::helpListsEveryOption()
{
    const Run r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    // Every option name must appear somewhere in the --help text. Where it appears is not checked.
    for (const char *option :
         {"--kv", "--angle", "--inherent", "--al", "--cu", "--waveform", "--width", "--quantity",
          "--filter", "--data-dir", "--result-file", "--format"}) {
        QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }
    QVERIFY(r.out.contains("quality"));
    for (const QString &key : kQualityKeys) {
        QVERIFY2(r.out.contains(key), qPrintable(key));
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
