/*
 * Tests how the command line turns option texts into conditions: number sweeps written as lists or
 * START:STOP:STEP ranges, lists of names, the product of several swept options, and conditions
 * files with one row per condition. Each slot either calls a cli function directly and compares
 * what it returns, or runs the call through usageError and checks that the cli::UsageError message
 * contains an expected fragment. Each slot ending in _data fills rows that the slot of the same
 * name reads back with QFETCH. Qt Test calls init before every slot, so write always puts runs.csv
 * into a fresh, empty temporary folder.
 */
#include <memory>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "conditions.h"
#include "sweep.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "usageerror.h"

// The metatype declaration lets QTest::addColumn and QFETCH carry std::vector<double> rows, as
// numberSweeps_data needs.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

/// The message of the UsageError `f` throws ("" when it throws none).
template <typename F> QString usageError(F f)
{
    // Only cli::UsageError is caught, so any other exception fails the test. A call that returns
    // normally gives the empty string, and then a caller's contains() check on a non-empty
    // fragment fails.
    try {
        f();
    } catch (const cli::UsageError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

/// kv, angle, waveform and width of each condition, as one text per condition.
QStringList summary(const std::vector<cli::Options> &conditions)
{
    // One entry per condition in the form "kv angle waveform width", for example "80 15 1p 0.2".
    // The waveform and width go through the cli's own name functions, so the expected strings
    // match the names the program uses.
    QStringList lines;
    for (const cli::Options &o : conditions) {
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(o.kv)
                     .arg(o.angle)
                     .arg(QString::fromStdString(cli::waveformName(o.waveform)))
                     .arg(QString::fromStdString(cli::widthName(o.width)));
    }
    return lines;
}

} // namespace

// Qt Test runs each private slot as one test.
class TestSweep final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void numberSweeps_data();
    void numberSweeps();
    void rangeValuesAreTheTypedDecimals();
    void badSweeps_data();
    void badSweeps();
    void nameLists();
    void productOrder();
    void rqrTakesThePlaceOfTheVoltage();
    void filterThicknessSweeps();
    void productRefusals_data();
    void productRefusals();
    void conditionsFile();
    void conditionsFileCommentsAndLetterCase();
    void badConditionsFiles_data();
    void badConditionsFiles();

private:
    // The folder is held through a unique_ptr so that init can replace it before each slot.
    // Resetting the pointer destroys the previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Overwrites runs.csv in the current slot's folder and returns its path. m_dir must already
    // have been set by init.
    std::filesystem::path write(const std::string &text)
    {
        const std::filesystem::path path = testsupport::folderOf(*m_dir) / "runs.csv";
        testsupport::writeText(path, text);
        return path;
    }
};

void TestSweep::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestSweep::numberSweeps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<double>>("expected");

    QTest::newRow("single") << "80" << std::vector<double>{80};
    QTest::newRow("list in the order written") << "100,60, 80" << std::vector<double>{100, 60, 80};
    QTest::newRow("range whose step divides the span")
        << "40:100:20" << std::vector<double>{40, 60, 80, 100};
    // Here 40:150:30 gives 40, 70, 100 and 130, because the next value, 160, would be above 150.
    QTest::newRow("range stops at the last value not above stop")
        << "40:150:30" << std::vector<double>{40, 70, 100, 130};
    QTest::newRow("range of one value") << "70:70:5" << std::vector<double>{70};
    // The next value, 80, is past 75, so only the start remains.
    QTest::newRow("step larger than the span") << "70:75:10" << std::vector<double>{70};
    QTest::newRow("ranges and numbers mixed")
        << "30:50:10,100,120:130:10" << std::vector<double>{30, 40, 50, 100, 120, 130};
    QTest::newRow("negative start, exponent step") << "-1:1:1e0" << std::vector<double>{-1, 0, 1};
    QTest::newRow("decimal stop reached exactly")
        << "0.1:0.3:0.1" << std::vector<double>{0.1, 0.2, 0.3};
    // The values 2.25 and 2.75 are kept and 3.25 is dropped. The stop is not added just because it
    // is not on the step.
    QTest::newRow("start with more decimals than the step")
        << "2.25:3:0.5" << std::vector<double>{2.25, 2.75};
}

void TestSweep::numberSweeps()
{
    QFETCH(QString, text);
    QFETCH(std::vector<double>, expected);
    // The option name is passed so that error messages begin with it, as the messages in
    // badSweeps_data show.
    const std::vector<double> values = cli::parseNumberSweep(text.toStdString(), "--kv");
    QCOMPARE(values, expected);
}

void TestSweep::rangeValuesAreTheTypedDecimals()
{
    // Accumulating 0.1 gives 0.30000000000000004 and so on; each value must be the double of
    // the decimal, as if typed, and 1 itself must be reached.
    const std::vector<double> values = cli::parseNumberSweep("0:1:0.1", "--al");
    // QCOMPARE on doubles here needs each value to be the exact double of its literal, so the
    // range cannot be built by repeated addition.
    const std::vector<double> typed{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
    QCOMPARE(values, typed);
    double accumulated = 0;
    for (int k = 0; k < 3; ++k) {
        accumulated += 0.1;
    }
    // Three additions of 0.1 give 0.30000000000000004, so this check shows the range did not
    // accumulate.
    QVERIFY(values[3] != accumulated);
    QCOMPARE(cli::shortestNumber(values[3]), std::string("0.3"));
    // (150 − 30) / 0.01 + 1 = 12001 values, and the last must be exactly 150, not a value a
    // rounding error below it.
    QCOMPARE(cli::parseNumberSweep("30:150:0.01", "--kv").size(), std::size_t{12001});
    QCOMPARE(cli::parseNumberSweep("30:150:0.01", "--kv").back(), 150.0);
}

void TestSweep::badSweeps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("stop below start") << "40:30:10"
                                      << "--kv: the range 40:30:10 ends below its start";
    QTest::newRow("zero step") << "40:150:0"
                               << "--kv: the range 40:150:0 needs a step above 0";
    QTest::newRow("negative step") << "150:40:-10"
                                   << "needs a step above 0";
    // 1e400 is beyond the largest double, so it is refused like text rather than read as infinity.
    QTest::newRow("out of the double range") << "1e400"
                                             << "--kv: '1e400' is not a number";
    QTest::newRow("out of range inside a range") << "40:1e400:10"
                                                 << "'1e400' is not a number";
    QTest::newRow("empty item") << "60,,80"
                                << "'' is not a number";
    QTest::newRow("two parts") << "40:150"
                               << "is not START:STOP:STEP";
    QTest::newRow("four parts") << "40:150:10:5"
                                << "is not START:STOP:STEP";
    QTest::newRow("text") << "60,eighty"
                          << "'eighty' is not a number";
    // This range would hold 1,000,001 values, which is above the limit of 100000.
    QTest::newRow("too many values") << "0:1:0.000001"
                                     << "more than 100000 values";
    QTest::newRow("decimal places beyond a range") << "0:1:1e-30"
                                                   << "spans more decimal places";
    QTest::newRow("digits beyond a range") << "0.1234567890123456789:1:0.1"
                                           << "more digits";
}

void TestSweep::badSweeps()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The lambda captures text by reference. An empty error, from a call that did not throw, fails
    // the contains check.
    const QString error = usageError([&] { cli::parseNumberSweep(text.toStdString(), "--kv"); });
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestSweep::nameLists()
{
    // Names come back in the order they were written, not in the order of the allowed list, and
    // the space before "3p12" is trimmed.
    QCOMPARE(cli::parseNameList("cp,1p, 3p12", "--waveform", {"cp", "3p12", "1p"}),
             (std::vector<std::string>{"cp", "1p", "3p12"}));
    QCOMPARE(usageError([] {
                 cli::parseNameList("cp,2p", "--waveform", {"cp", "3p12", "1p"});
             }),
             QStringLiteral("--waveform: 2p not in {cp,3p12,1p}"));
    // The trailing comma leaves an empty item, and its empty name puts two spaces after the colon
    // in the message.
    QVERIFY(usageError([] {
                cli::parseNameList("cp,", "--waveform", {"cp"});
            }).contains("--waveform:  not in {cp}"));
}

void TestSweep::productOrder()
{
    cli::SweepTexts texts;
    texts.kv = "60,80";
    texts.angle = "10,12";
    texts.waveform = "cp,1p";
    texts.width = "0.2";
    // The product has 2 × 2 × 2 × 1 = 8 conditions. Options that are not swept keep their
    // Options{} values, such as inherentMm 2.5.
    const std::vector<cli::Options> conditions = cli::expandSweeps(texts, cli::Options{});
    // The options in --help order, kv slowest and waveform fastest.
    QCOMPARE(summary(conditions),
             (QStringList{"60 10 cp 0.2", "60 10 1p 0.2", "60 12 cp 0.2", "60 12 1p 0.2",
                          "80 10 cp 0.2", "80 10 1p 0.2", "80 12 cp 0.2", "80 12 1p 0.2"}));
    for (const cli::Options &o : conditions) {
        QCOMPARE(o.inherentMm, 2.5);
        // The width text "0.2" maps to calc::ChannelWidth::Fine.
        QVERIFY(o.width == calc::ChannelWidth::Fine);
    }
}

void TestSweep::rqrTakesThePlaceOfTheVoltage()
{
    cli::SweepTexts texts;
    texts.rqr = "2:10:1";
    texts.angle = "10,12";
    const std::vector<cli::Options> conditions = cli::expandSweeps(texts, cli::Options{});
    // rqr 2 to 10 gives 9 qualities, times 2 angles, for 18 conditions. Because rqr varies more
    // slowly than angle, n / 2 picks the quality and n % 2 picks the angle.
    QCOMPARE(conditions.size(), std::size_t{18});
    const double kv[] = {40, 50, 60, 70, 80, 90, 100, 120, 150};
    const double hvl1[] = {1.42, 1.78, 2.19, 2.58, 3.01, 3.48, 3.97, 5.00, 6.57};
    for (std::size_t n = 0; n < conditions.size(); ++n) {
        // Each rqr sets both kv and the target HVL1 from the table below. For example, rqr 2 gives
        // 40 kV and 1.42 mm.
        QCOMPARE(conditions[n].rqr, static_cast<int>(n / 2) + 2);
        QCOMPARE(conditions[n].kv, kv[n / 2]);
        QCOMPARE(conditions[n].targetHvl1Mm.value_or(0), hvl1[n / 2]);
        QCOMPARE(conditions[n].angle, n % 2 == 0 ? 10.0 : 12.0);
    }
}

void TestSweep::filterThicknessSweeps()
{
    cli::SweepTexts texts;
    texts.width = "0.5,1";
    // "Sn.ele:0:0.2:0.1" sweeps the tin thickness over 0, 0.1 and 0.2. "my:dir/Cu.ele:1" is one
    // thickness, and its file name keeps its colon.
    texts.filters = {"Sn.ele:0:0.2:0.1", "my:dir/Cu.ele:1"};
    const std::vector<cli::Options> conditions = cli::expandSweeps(texts, cli::Options{});
    // 2 widths × 3 thicknesses = 6 conditions, with width varying more slowly than the thickness.
    QCOMPARE(conditions.size(), std::size_t{6});
    QStringList seen;
    for (const cli::Options &o : conditions) {
        QCOMPARE(o.filters.size(), std::size_t{2});
        QCOMPARE(o.filters[1].file.string(), std::string("my:dir/Cu.ele"));
        seen << QString::fromStdString(cli::widthName(o.width) + " " +
                                       cli::conditionField(o, "filter"));
    }
    // Width "1" is named "1.0". The filter field joins the filters with ";" and writes each one as
    // FILE:MM.
    QCOMPARE(seen,
             (QStringList{"0.5 Sn.ele:0;my:dir/Cu.ele:1", "0.5 Sn.ele:0.1;my:dir/Cu.ele:1",
                          "0.5 Sn.ele:0.2;my:dir/Cu.ele:1", "1.0 Sn.ele:0;my:dir/Cu.ele:1",
                          "1.0 Sn.ele:0.1;my:dir/Cu.ele:1", "1.0 Sn.ele:0.2;my:dir/Cu.ele:1"}));
}

void TestSweep::productRefusals_data()
{
    QTest::addColumn<QString>("kv");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("message");

    // The range reaches 160, which is above 150, so the whole sweep is refused.
    QTest::newRow("a voltage of a range above 150")
        << "100:160:20"
        << "0.5"
        << "--kv: the tube voltage must be from 30 to 150 kV";
    QTest::newRow("unknown width in a list") << "100"
                                             << "0.5,0.3"
                                             << "--width: 0.3 not in";
    // 12001 voltages × 9 widths = 108009 conditions, which is above 100000. Repeated widths still
    // count toward the product.
    QTest::newRow("product too large") << "30:150:0.01"
                                       << "0.2,0.5,1.0,1,0.2,0.5,1.0,1,0.2"
                                       << "more than 100000 conditions";
}

void TestSweep::productRefusals()
{
    QFETCH(QString, kv);
    QFETCH(QString, width);
    QFETCH(QString, message);
    cli::SweepTexts texts;
    texts.kv = kv.toStdString();
    texts.width = width.toStdString();
    const QString error = usageError([&] { cli::expandSweeps(texts, cli::Options{}); });
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestSweep::conditionsFile()
{
    cli::Options base;
    base.angle = 15;
    base.quantity = calc::Quantity::EnergyFluence;
    // This covers a UTF-8 byte-order mark, CRLF line ends, spaces around a header name, a blank
    // line that is skipped and a quoted field. Empty fields keep the base values, so the second
    // row takes angle 15 from base, waveform cp and no filters.
    const auto path = write("\xEF\xBB\xBFkv, waveform ,filter,width\r\n"
                            "80,1p,Sn.ele:0.1;Al.ele:2,0.2\r\n"
                            "\r\n"
                            "120,,,\"1.0\"\r\n");
    const std::vector<cli::Options> rows = cli::readConditionsFile(path, base);
    QCOMPARE(summary(rows), (QStringList{"80 15 1p 0.2", "120 15 cp 1.0"}));
    QCOMPARE(rows[0].filters.size(), std::size_t{2});
    QCOMPARE(rows[0].filters[1].file.string(), std::string("Al.ele"));
    QCOMPARE(rows[0].filters[1].thicknessMm, 2.0);
    QVERIFY(rows[1].filters.empty());
    QVERIFY(rows[1].quantity == calc::Quantity::EnergyFluence);
    QVERIFY(!rows[0].targetHvl1Mm);

    // rqr 10 sets 150 kV and 6.57 mm. The second row sets target-hvl1 and kv directly and leaves
    // rqr at 0. rqr 2 sets 40 kV and 1.42 mm.
    const auto targets = write("rqr,target-hvl1,kv\n10,,\n,3.5,90\n2,,\n");
    const std::vector<cli::Options> qualities = cli::readConditionsFile(targets, base);
    QCOMPARE(qualities.size(), std::size_t{3});
    QCOMPARE(qualities[0].kv, 150.0);
    QCOMPARE(qualities[0].targetHvl1Mm.value_or(0), 6.57);
    QCOMPARE(qualities[0].rqr, 10);
    QCOMPARE(qualities[1].kv, 90.0);
    QCOMPARE(qualities[1].targetHvl1Mm.value_or(0), 3.5);
    QCOMPARE(qualities[1].rqr, 0);
    QCOMPARE(qualities[2].kv, 40.0);
    QCOMPARE(qualities[2].targetHvl1Mm.value_or(0), 1.42);
}

void TestSweep::conditionsFileCommentsAndLetterCase()
{
    // A line whose first non-blank character is # is a comment, even after a tab. Waveform names
    // are matched without regard to letter case and come back in lower case.
    const auto path = write("# tube survey, room 3\n"
                            "kv,waveform\n"
                            "  # the cp generator\n"
                            "80,CP\n"
                            "\t#90,1p\n"
                            "90,3P12\n"
                            "100,1P\n");
    const std::vector<cli::Options> rows = cli::readConditionsFile(path, cli::Options{});
    // Angle 12 and width 0.5 come from Options{}, since the file does not name those columns.
    QCOMPARE(summary(rows), (QStringList{"80 12 cp 0.5", "90 12 3p12 0.5", "100 12 1p 0.5"}));
}

void TestSweep::badConditionsFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("value not a number") << "kv,angle\n80,12\n\n9x,12\n"
                                        << "line 4: kv: '9x' is not a number";
    QTest::newRow("voltage out of range") << "kv\n80\n200\n"
                                          << "line 3: kv: the tube voltage";
    QTest::newRow("list in a field") << "angle\n\"10,12\"\n"
                                     << "line 2: angle: '10,12' is not one value";
    QTest::newRow("range in a field") << "al\n0:1:0.5\n"
                                      << "line 2: al: '0:1:0.5' is not one value";
    QTest::newRow("unknown waveform") << "waveform\n2p\n"
                                      << "line 2: waveform: 2p not in";
    QTest::newRow("too few fields") << "kv,angle\n80\n"
                                    << "line 2: 1 fields where the header names 2";
    QTest::newRow("too many fields") << "kv\n80,12\n"
                                     << "line 2: 2 fields";
    QTest::newRow("unknown column") << "kv,voltage\n80,1\n"
                                    << "line 1: 'voltage' is not a condition column";
    QTest::newRow("repeated column") << "kv,kv\n80,80\n"
                                     << "line 1: the column 'kv' is named twice";
    QTest::newRow("bad filter") << "filter\nSn.ele\n"
                                << "line 2: filter: 'Sn.ele' is not FILE:MM";
    QTest::newRow("four filters") << "filter\na:1;b:1;c:1;d:1\n"
                                  << "at most three";
    QTest::newRow("rqr beside kv") << "kv,rqr\n80,\n70,5\n"
                                   << "line 3: rqr sets the voltage and the target HVL1";
    QTest::newRow("rqr beside target-hvl1") << "rqr,target-hvl1\n5,2.5\n"
                                            << "line 2: rqr sets the voltage and the target HVL1";
    QTest::newRow("open quote") << "kv\n\"80\n"
                                << "line 2: a quoted field is not closed";
    QTest::newRow("header only") << "kv,angle\n"
                                 << "holds no conditions";
}

void TestSweep::badConditionsFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto path = write(text.toStdString());
    const QString error = usageError([&] { cli::readConditionsFile(path, cli::Options{}); });
    QVERIFY2(error.contains(message), qPrintable(error));
    // The message must begin with the file's path, either alone or after "--conditions: ".
    QVERIFY2(error.startsWith(QString::fromStdString(path.string())) ||
                 error.startsWith("--conditions: " + QString::fromStdString(path.string())),
             qPrintable(error));
}

// QTEST_GUILESS_MAIN runs every slot under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSweep)
#include "test_sweep.moc"
