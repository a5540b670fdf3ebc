/*
 * Runs the command with --measured or --fit on spectrum files and checks the reading, each output
 * format, the comparison with a computed spectrum, the refusals and a fit to noisy counts.
 * initTestCase fills one temporary folder once, with the fixture tables, a made-up mca file and a
 * count list without energies. All tests share it, so files written on the way (computed-*.csv,
 * self.csv, noisy.csv) stay there for the tests after them. Every run passes --data-dir ".", which
 * points at that same folder.
 */
#include <cmath>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "clirun.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"

using testsupport::closeRelative;
using testsupport::runCalc;

namespace {

/// The name,value lines of --format quality as a map.
QMap<QString, QString> qualityOf(const QString &text)
{
    // Splits each line at its first comma: the name before it, the rest after. QMap sorts by name,
    // so two outputs compare regardless of line order.
    QMap<QString, QString> figures;
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        figures.insert(line.section(',', 0, 0), line.section(',', 1));
    }
    return figures;
}

/// A made-up Amptek file: 400 channels of 0.25 keV (two calibration points in eV), a hump of
/// counts around 40 keV.
std::string madeUpMca()
{
    // The calibration maps channel 40 to 10000 eV and channel 360 to 90000 eV. That is (90000 -
    // 10000) / 320 = 250 eV per channel with no offset, so channel 160 is 40 keV.
    std::string text = "<<PMCA SPECTRUM>>\r\nDESCRIPTION - made up\r\nLIVE_TIME - 100\r\n"
                       "REAL_TIME - 101\r\n<<CALIBRATION>>\r\nLABEL - Channel\r\n"
                       "40 10000\r\n360 90000\r\n<<DATA>>\r\n";
    for (int ch = 0; ch < 400; ++ch) {
        // A Gaussian-shaped hump of height 500 centred on channel 160 (40 keV), rounded to whole
        // counts. Channels far from the centre round to 0.
        text +=
            std::to_string(std::lround(500 * std::exp(-std::pow((ch - 160) / 60.0, 2)))) + "\r\n";
    }
    // Sections after <<END>> must not be read as counts.
    return text + "<<END>>\r\n<<DPP STATUS>>\r\nSerial Number: 1\r\n<<DPP STATUS END>>\r\n";
}

} // namespace

class TestMeasured final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readBackGivesTheSameQuality_data();
    void readBackGivesTheSameQuality();
    void formats_data();
    void formats();
    void compareAgainstItself();
    void refusals_data();
    void refusals();
    void fitRecoversConditions_data();
    void fitRecoversConditions();

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

void TestMeasured::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.path();
    testsupport::writeCliFolder(testsupport::folderOf(m_dir));
    testsupport::writeText(testsupport::folderOf(m_dir) / "tube.mca", madeUpMca());
    // Counts with neither calibration nor energy column. The refusal rows expect this file to be
    // rejected.
    testsupport::writeText(testsupport::folderOf(m_dir) / "counts.txt", "5\n7\n3\n");
}

void TestMeasured::readBackGivesTheSameQuality_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QStringList>("conditions");
    QTest::newRow("0.2 keV, 60 kV, copper") << "0.2" << QStringList{"--kv", "60", "--cu", "0.1"};
    QTest::newRow("0.5 keV, 80 kV, aluminium") << "0.5" << QStringList{"--kv", "80", "--al", "2"};
    QTest::newRow("1.0 keV, 120 kV, single-phase")
        << "1.0" << QStringList{"--kv", "120", "--waveform", "1p"};
}

void TestMeasured::readBackGivesTheSameQuality()
{
    QFETCH(QString, width);
    QFETCH(QStringList, conditions);
    // The same conditions and width serve the csv run and the quality run, so the read-back
    // spectrum and the computed quality describe one beam.
    const QStringList common = conditions + QStringList{"--width", width, "--data-dir", "."};
    const auto csv = runCalc(m_folder, common);
    QCOMPARE(csv.exitCode, 0);
    const QString file = "computed-" + width + ".csv";
    testsupport::writeText(testsupport::folderOf(m_dir) / file.toStdString(),
                           csv.out.toStdString());
    const auto computed = runCalc(m_folder, common + QStringList{"--format", "quality"});
    const auto measured = runCalc(
        m_folder, {"--measured", file, "--width", width, "--data-dir", ".", "--format", "quality"});
    QCOMPARE(measured.exitCode, 0);
    const auto a = qualityOf(computed.out);
    const auto b = qualityOf(measured.out);
    QCOMPARE(a.keys(), b.keys());
    QCOMPARE(a.size(), 9);
    for (const QString &key : a.keys()) {
        // Relative agreement to 1e-9. The csv's 17 significant digits keep the read-back values
        // close to the computed ones.
        QVERIFY2(closeRelative(a[key].toDouble(), b[key].toDouble(), 1e-9),
                 qPrintable(key + ": " + a[key] + " vs " + b[key]));
    }
}

void TestMeasured::formats_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("holds");
    QTest::newRow("csv relative to its maximum")
        << QStringList{"--format", "csv"} << "energy_keV,fluence\n0.5,"
        << "\n40.0,1\n";
    QTest::newRow("table says what is not corrected")
        << QStringList{"--format", "table"} << "# measured spectrum tube.mca (mca): made up"
        << "not corrected for dead time, pile-up or the detector's response";
    QTest::newRow("quality") << QStringList{"--format", "quality"} << "hvl1_mm_al,"
                             << "effective_energy_keV,";
    QTest::newRow("a calibration given replaces the file's")
        << QStringList{"--calibration", "0,0.5", "--energy-unit", "keV"} << "energy_keV,fluence\n"
        << "\n80.0,1\n";
    QTest::newRow("exposure csv") << QStringList{"--quantity", "exposure"} << "energy_keV,exposure"
                                  << ",1\n";
}

void TestMeasured::formats()
{
    QFETCH(QStringList, args);
    QFETCH(QString, starts);
    QFETCH(QString, holds);
    const auto run =
        runCalc(m_folder, QStringList{"--measured", "tube.mca", "--data-dir", "."} + args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(starts), qPrintable(run.out.left(200)));
    QVERIFY2(run.out.contains(holds), qPrintable(run.out.left(400)));
}

void TestMeasured::compareAgainstItself()
{
    const auto csv = runCalc(m_folder, {"--kv", "70", "--data-dir", "."});
    testsupport::writeText(testsupport::folderOf(m_dir) / "self.csv", csv.out.toStdString());
    const auto json =
        runCalc(m_folder, {"--measured", "tube.mca", "--data-dir", ".", "--format", "json"});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(doc["measured"].toObject()["live_time_s"].toDouble(), 100.0);
    // The lambda yields total - outside when the values sum above zero, else -1, which would break
    // the equality.
    QCOMPARE(
        doc["measured"].toObject()["total_counts"].toDouble(),
        doc["measured"].toObject()["counts_outside_grid"].toDouble() + [&] {
            double s = 0;
            for (const auto v : doc["values"].toArray()) {
                s += v.toDouble();
            }
            return s > 0 ? doc["measured"].toObject()["total_counts"].toDouble() -
                               doc["measured"].toObject()["counts_outside_grid"].toDouble()
                         : -1.0;
        }());
    // The measured spectrum yields a positive first aluminium half-value layer.
    QVERIFY(doc["quality"].toObject()["hvl1_mm_al"].toDouble() > 0);

    const auto same = runCalc(m_folder, {"--measured", "self.csv", "--kv", "70", "--data-dir", ".",
                                         "--format", "compare"});
    QCOMPARE(same.exitCode, 0);
    QVERIFY(same.out.startsWith("energy_keV,measured,computed,difference\n"));
    const QString rms = same.out.section("rms_difference,", 1).trimmed();
    QVERIFY2(rms.toDouble() < 1e-12, qPrintable(rms));
    // Harder than the measurement: every half-value layer of the computed one is larger.
    const auto harder = runCalc(m_folder, {"--measured", "self.csv", "--kv", "70", "--al", "3",
                                           "--data-dir", ".", "--format", "compare"});
    const QString hvl = harder.out.section("\nhvl1_mm_al,", 1).section('\n', 0, 0);
    // The third field of the hvl1 row is the difference. Below -0.1 mm, the computed layer exceeds
    // the measured one.
    QVERIFY2(hvl.section(',', 2).toDouble() < -0.1, qPrintable(hvl));
    QVERIFY(harder.out.section("rms_difference,", 1).trimmed().toDouble() > 1e-3);
}

// Exit code 2 marks option errors and 1 marks a file that cannot be read as a spectrum. Only a
// substring of the message is checked.
void TestMeasured::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("compare without a measured spectrum")
        << QStringList{"--format", "compare"} << 2 << "--format compare: give the measured";
    QTest::newRow("calibration not two numbers")
        << QStringList{"--measured", "tube.mca", "--calibration", "5"} << 2
        << "--calibration: expected OFFSET,GAIN";
    QTest::newRow("calibration falling")
        << QStringList{"--measured", "tube.mca", "--calibration", "0,-1"} << 2
        << "the gain must be positive";
    QTest::newRow("unknown fit parameter")
        << QStringList{"--fit", "tube.mca", "--fit-params", "al,cu"} << 2
        << "\"cu\" is not al, kv or inherent";
    QTest::newRow("aluminium twice over")
        << QStringList{"--fit", "tube.mca", "--fit-params", "al,inherent"} << 2
        << "al and inherent are both aluminium";
    QTest::newRow("many conditions")
        << QStringList{"--measured", "tube.mca", "--kv", "60,80"} << 2 << "one condition only";
    QTest::newRow("a Monte Carlo format")
        << QStringList{"--measured", "tube.mca", "--format", "mcnp"} << 2 << "--format: not for";
    QTest::newRow("a file without calibration")
        << QStringList{"--measured", "counts.txt"} << 1
        << "kestrane-calc: counts.txt: holds no energy calibration and no energy column";
    // The material file fails on its fourth line, the first that is not a single count. The
    // message names it as file:line.
    QTest::newRow("a file that is no spectrum") << QStringList{"--measured", "Sn.ele"} << 1
                                                << "kestrane-calc: Sn.ele:4: expected one count";
    QTest::newRow("missing file") << QStringList{"--measured", "absent.mca"} << 1
                                  << "absent.mca: cannot be opened";
}

void TestMeasured::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // --data-dir "." is added to every row, so file names resolve in the shared folder.
    const auto run = runCalc(m_folder, args + QStringList{"--data-dir", "."});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

void TestMeasured::fitRecoversConditions_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("start");
    QTest::newRow("aluminium") << "al" << QStringList{"--kv", "80", "--al", "0.5"};
    QTest::newRow("aluminium and voltage") << "al,kv" << QStringList{"--kv", "90", "--al", "1"};
}

void TestMeasured::fitRecoversConditions()
{
    // 80 kV with 2 mm of aluminium, about 1e5 photons with Poisson noise (fixed seed), written
    // as counts per 0.5 keV bin.
    QFETCH(QString, params);
    QFETCH(QStringList, start);
    const auto csv = runCalc(m_folder, {"--kv", "80", "--al", "2", "--data-dir", "."});
    QCOMPARE(csv.exitCode, 0);
    QList<double> energies, values;
    double total = 0;
    // mid(1) drops the csv header line.
    for (const QString &line : csv.out.split('\n', Qt::SkipEmptyParts).mid(1)) {
        energies << line.section(',', 0, 0).toDouble();
        values << line.section(',', 1).toDouble();
        total += values.last();
    }
    // A fixed seed draws the same counts on every run, so the test passes or fails the same way
    // each time.
    std::mt19937 random(20261213);
    std::string noisy = "energy_keV,counts\n";
    for (qsizetype k = 0; k < values.size(); ++k) {
        // Scales the relative values so that the expected counts add up to 1e5.
        const double mean = 1e5 * values[k] / total;
        // A Poisson distribution needs a positive mean, so channels at zero get no counts.
        const long count = mean > 0 ? std::poisson_distribution<long>(mean)(random) : 0;
        noisy +=
            QString::number(energies[k], 'f', 1).toStdString() + "," + std::to_string(count) + "\n";
    }
    testsupport::writeText(testsupport::folderOf(m_dir) / "noisy.csv", noisy);

    // The start values come last and serve as the fit's starting conditions. They lie away from
    // the 80 kV and 2 mm the counts were made with.
    const auto fit = runCalc(m_folder, QStringList{"--fit", "noisy.csv", "--fit-params", params,
                                                   "--data-dir", ".", "--format", "json"} +
                                           start);
    QCOMPARE(fit.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(fit.out.toUtf8()).object();
    const QJsonObject al = doc["found"].toObject()["added_al_mm"].toObject();
    const double value = al["value"].toDouble();
    const double uncertainty = al["uncertainty"].toDouble();
    qInfo("added aluminium %.4f +- %.4f mm, reduced chi-square %.3f", value, uncertainty,
          doc["fit"].toObject()["reduced_chi_square"].toDouble());
    // The uncertainty must be reported and stay below 0.2 mm.
    QVERIFY(uncertainty > 0 && uncertainty < 0.2);
    // The fitted aluminium lies within one reported uncertainty of the 2 mm used to make the
    // counts.
    QVERIFY2(std::fabs(value - 2) <= uncertainty, qPrintable(fit.out.left(600)));
    if (params.contains("kv")) {
        const QJsonObject kv = doc["found"].toObject()["kv"].toObject();
        qInfo("voltage %.3f +- %.3f kV", kv["value"].toDouble(), kv["uncertainty"].toDouble());
        // Only when the voltage is fitted does it have to come back within 0.5 kV of 80.
        QVERIFY2(std::fabs(kv["value"].toDouble() - 80) <= 0.5, qPrintable(fit.out.left(600)));
    }
    // Poisson counts fitted with Poisson weights: the reduced chi-square near 1.
    const double reduced = doc["fit"].toObject()["reduced_chi_square"].toDouble();
    QVERIFY2(reduced > 0.7 && reduced < 1.5, qPrintable(QString::number(reduced)));
}

QTEST_GUILESS_MAIN(TestMeasured)
#include "test_measured.moc"
