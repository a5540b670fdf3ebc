/*
 * Checks that the calculator's many-condition runs (value lists, ranges, conditions files, RQR
 * qualities and HVL1 targets) print what the matching single runs print, and that bad input is
 * refused. Each test gets a fresh temporary working folder from init and starts the calculator
 * there through runCalc. A long csv is cut back into per-condition blocks by blocksOf, and each
 * block's condition fields are turned back into command-line options by singleRunArgs, so
 * compareWithSingleRuns can rerun each condition alone. Quality output is read by qualityLines
 * into a name-to-value map, which lets runs be compared key by key.
 */
#include <cmath>
#include <map>
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "clirun.h"
#include "tablefixture.h"
#include "tempfolder.h"

namespace {

using Run = testsupport::CliRun;

/// The condition columns of the long csv, in their order.
const QStringList kColumns{"kv", "angle", "inherent", "al", "cu", "waveform", "width", "filter"};

/// One condition of a long csv: its condition fields and its "energy,value" rows.
struct Block
{
    // The first kColumns.size() fields of a row, in kColumns order, as printed and not parsed.
    QStringList condition;
    // Each row's fields after the condition columns, joined again by commas; this is the same text
    // a single run prints below its header.
    QStringList rows;
};

/// Splits a long csv into its conditions in the order they appear.
QList<Block> blocksOf(const QString &csv)
{
    // Only adjacent rows with equal conditions share a block, so a condition printed twice with
    // other rows between would give two blocks.
    QList<Block> blocks;
    const QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    // Starts at 1 to skip the header line; empty lines, such as the one after the final newline,
    // are already gone.
    for (int n = 1; n < lines.size(); ++n) {
        const QStringList fields = lines[n].split(',');
        const QStringList condition = fields.mid(0, kColumns.size());
        // A row whose condition differs from the previous row's opens a new block; e.g. rows
        // "60,...,cp,..." then "60,...,1p,..." make two blocks.
        if (blocks.isEmpty() || blocks.last().condition != condition) {
            blocks.append({condition, {}});
        }
        // Fields are split on every comma, so the row part keeps all its columns, such as "0.5,0"
        // for energy and value.
        blocks.last().rows << fields.mid(kColumns.size()).join(',');
    }
    return blocks;
}

/// The "name,value" lines of the quality format.
QMap<QString, QString> qualityLines(const QString &text)
{
    // A repeated name keeps its last value; a line without a comma maps its text to an empty
    // value.
    QMap<QString, QString> lines;
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        // Everything after the first comma is the value, so a value that itself holds commas stays
        // whole.
        lines[line.section(',', 0, 0)] = line.section(',', 1);
    }
    return lines;
}

/// The shipped tables: the RQR qualities are defined for a real tube.
const QStringList kShippedData{"--data-dir", KESTRANE_DATA_DIR};

/// The options of a single run of a condition read from the long csv.
QStringList singleRunArgs(const QStringList &condition)
{
    // Expects the condition to have at least kColumns.size() fields, since each column is read by
    // its index.
    QStringList args;
    // Example: {"80","15","2.5","0","0","1p","0.5","Sn.ele:0.1"} gives --kv 80 --angle 15
    // --inherent 2.5 --al 0 --cu 0 --waveform 1p --width 0.5 --filter Sn.ele:0.1.
    for (int c = 0; c < kColumns.size(); ++c) {
        if (kColumns[c] == "filter") {
            // A row's filters are joined by ";" in the long csv; each becomes its own --filter,
            // and an empty filter field adds none.
            for (const QString &f : condition[c].split(';', Qt::SkipEmptyParts)) {
                args << "--filter" << f;
            }
        } else {
            // The other columns share their option name, so "--" plus the column name gives the
            // option.
            args << "--" + kColumns[c] << condition[c];
        }
    }
    return args;
}

} // namespace

// Calculator runs in sweep, conditions-file, target and RQR modes, each compared with the single
// runs it stands for or checked to be refused with its message and exit code.
class TestPipelines final : public QObject
{
    Q_OBJECT

private slots:
    // The test framework calls this before each test function, so each test has its own folder and
    // files written by one test never reach another.
    void init();
    void sweepEqualsSingleRuns_data();
    void sweepEqualsSingleRuns();
    void jsonIsAnArrayOfSingleRunObjects();
    void tableRunsOneAfterAnother();
    void conditionsFileEqualsSingleRuns();
    void badConditionsRowPrintsNothing();
    void fileNameWithACommaIsQuoted();
    void fileNameWithAQuoteIsQuoted_data();
    void fileNameWithAQuoteIsQuoted();
    void threeFiltersInAConditionsRow();
    void oneRowConditionsFilePrintsTheSource_data();
    void oneRowConditionsFilePrintsTheSource();
    void threeFiltersEachByItsOwnThickness_data();
    void threeFiltersEachByItsOwnThickness();
    void refusedBeforeComputing_data();
    void refusedBeforeComputing();
    void failedConditionEndsTheRunAfterTheOnesBefore();
    void targetHvl1IsReached_data();
    void targetHvl1IsReached();
    void impossibleTargetRefused_data();
    void impossibleTargetRefused();
    void rqr5IsSeventyKvAndHvl1Of2_58();
    void qualityRowsPerCondition();
    void rqrColumnOnlyInCsvAndQuality_data();
    void rqrColumnOnlyInCsvAndQuality();
    void helpDocumentsEachWithAnExample();

private:
    // Replaced in init before each test; the temporary directory is removed when the pointer is
    // reset or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Runs the calculator in the test's folder, so relative file names such as Sn.ele or runs.csv
    // are found there.
    Run run(const QStringList &args) { return testsupport::runCalc(m_dir->path(), args); }

    /// Each condition of a long csv printed exactly as its own single run prints it.
    void compareWithSingleRuns(const QString &csv, const QStringList &extra)
    {
        // The extra options carry settings that are not condition columns, e.g. --quantity
        // exposure, so the single run prints the same quantity as the sweep.
        for (const Block &block : blocksOf(csv)) {
            const Run single = run(singleRunArgs(block.condition) + extra);
            QCOMPARE(single.exitCode, 0);
            QStringList rows = single.out.split('\n', Qt::SkipEmptyParts);
            // Drops the single run's header line, leaving only the rows that the block holds.
            rows.removeFirst();
            QCOMPARE(block.rows, rows);
        }
    }
};

void TestPipelines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    testsupport::writeCliFolder(testsupport::folderOf(*m_dir));
}

// Each row gives the sweep options, the extra options its single runs need, the columns shown and
// their expected values per block, in output order.
void TestPipelines::sweepEqualsSingleRuns_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("conditions");

    // The kv range 60:100:20 gives 60, 80 and 100; kv varies slower than waveform, so the 3 times
    // 3 blocks run 60 cp, 60 1p, 60 3p12, 80 cp and so on.
    QTest::newRow("voltage range and waveforms")
        << QStringList{"--kv", "60:100:20", "--waveform", "cp,1p,3p12"} << QStringList{}
        << QStringList{"kv", "waveform"}
        << QStringList{"60 cp",   "60 1p",  "60 3p12", "80 cp",   "80 1p",
                       "80 3p12", "100 cp", "100 1p",  "100 3p12"};
    // Aluminium comes before the width in --help: it varies slower.
    QTest::newRow("widths, decimal aluminium range and a tin list, exposure")
        << QStringList{"--kv",      "150",      "--width",        "0.2,1.0",    "--al",
                       "0:0.2:0.1", "--filter", "Sn.ele:0.1,0.2", "--quantity", "exposure"}
        << QStringList{"--quantity", "exposure"} << QStringList{"al", "width", "filter"}
        << QStringList{"0 0.2 Sn.ele:0.1",   "0 0.2 Sn.ele:0.2",   "0 1.0 Sn.ele:0.1",
                       "0 1.0 Sn.ele:0.2",   "0.1 0.2 Sn.ele:0.1", "0.1 0.2 Sn.ele:0.2",
                       "0.1 1.0 Sn.ele:0.1", "0.1 1.0 Sn.ele:0.2", "0.2 0.2 Sn.ele:0.1",
                       "0.2 0.2 Sn.ele:0.2", "0.2 1.0 Sn.ele:0.1", "0.2 1.0 Sn.ele:0.2"};
}

// Checks the order of the blocks against the expected list first, then the rows of each block
// against its single run.
void TestPipelines::sweepEqualsSingleRuns()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, conditions);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 0);
    // The eight condition columns lead the header ahead of the energy column.
    QVERIFY(r.out.startsWith("kv,angle,inherent,al,cu,waveform,width,filter,energy_keV,"));
    QStringList seen;
    for (const Block &b : blocksOf(r.out)) {
        QStringList fields;
        for (const QString &column : shown) {
            // Looks up each shown column by its position in kColumns, so the order of the shown
            // list does not need to match the csv.
            fields << b.condition[kColumns.indexOf(column)];
        }
        seen << fields.join(' ');
    }
    QCOMPARE(seen, conditions);
    compareWithSingleRuns(r.out, extra);
}

void TestPipelines::jsonIsAnArrayOfSingleRunObjects()
{
    // Two voltages times two angles make four objects, with kv varying slower than angle.
    const Run r = run({"--format", "json", "--kv", "60,80", "--angle", "10,12"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(array.size(), 4);
    int n = 0;
    // The loops follow the sweep's order, so n indexes the array in step with each single run.
    for (const char *kv : {"60", "80"}) {
        for (const char *angle : {"10", "12"}) {
            const Run single = run({"--format", "json", "--kv", kv, "--angle", angle});
            QCOMPARE(array.at(n++).toObject(),
                     QJsonDocument::fromJson(single.out.toUtf8()).object());
        }
    }
}

void TestPipelines::tableRunsOneAfterAnother()
{
    // In the table format the sweep output is the single outputs with one newline between them.
    const Run r = run({"--format", "table", "--kv", "60,80"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, run({"--format", "table", "--kv", "60"}).out + "\n" +
                        run({"--format", "table", "--kv", "80"}).out);
}

void TestPipelines::conditionsFileEqualsSingleRuns()
{
    // The file's column order (kv,waveform,filter,al) differs from the output order, and empty
    // cells take the default values.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           "kv,waveform,filter,al\n80,1p,Sn.ele:0.1,\n120,,,0.5\n70,3p12,,\n");
    // --angle 15 on the command line applies to every row of the file.
    const Run r = run({"--conditions", "runs.csv", "--angle", "15"});
    QCOMPARE(r.exitCode, 0);
    const QList<Block> blocks = blocksOf(r.out);
    QCOMPARE(blocks.size(), 3);
    // Columns missing from the file get defaults: inherent 2.5, cu 0, width 0.5, and al 0 where
    // its cell is empty.
    QCOMPARE(blocks[0].condition.join(','), QStringLiteral("80,15,2.5,0,0,1p,0.5,Sn.ele:0.1"));
    // An empty waveform cell becomes cp, and an empty filter stays an empty last field.
    QCOMPARE(blocks[1].condition.join(','), QStringLiteral("120,15,2.5,0.5,0,cp,0.5,"));
    QCOMPARE(blocks[2].condition.join(','), QStringLiteral("70,15,2.5,0,0,3p12,0.5,"));
    compareWithSingleRuns(r.out, {});

    // A file of one row still prints the long form, the same as its row in a longer file.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "one.csv", "kv\n120\n");
    // Here al 0.5 comes from the command line and not from the file, yet the rows match the second
    // row of runs.csv, which had it in the file.
    const Run one = run({"--conditions", "one.csv", "--angle", "15", "--al", "0.5"});
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(blocksOf(one.out).first().rows, blocks[1].rows);
}

void TestPipelines::badConditionsRowPrintsNothing()
{
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           "kv,angle\n80,12\n100,12\n100,twelve\n");
    const Run r = run({"--conditions", "runs.csv"});
    // Exit code 2 and empty output even though the first two rows are valid: the whole file is
    // read and checked before anything is printed.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("runs.csv line 4: angle: 'twelve' is not a number"), qPrintable(r.err));
}

void TestPipelines::fileNameWithACommaIsQuoted()
{
    // The file name holds a comma and a blank, so its filter field must be quoted in the csv.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "tin, pure.ele",
                           testsupport::kTinMaterial);
    const Run r = run({"--kv", "60,70", "--filter", "tin, pure.ele:0.1"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split('\n');
    // lines[1] is the first data row of the 60 kV condition: energy 0.5 with value 0.
    QCOMPARE(lines[1], QStringLiteral("60,12,2.5,0,0,cp,0.5,\"tin, pure.ele:0.1\",0.5,0"));
    // The quoted field reads back in a conditions file.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           "kv,filter\n70,\"tin, pure.ele:0.1\"\n");
    const Run again = run({"--conditions", "runs.csv"});
    QCOMPARE(again.exitCode, 0);
    // The 70 kV block is the last one in r, so the conditions-file output without its header must
    // match the end of r.
    QVERIFY(r.out.endsWith(again.out.mid(again.out.indexOf('\n') + 1)));
}

void TestPipelines::fileNameWithAQuoteIsQuoted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");

    // Inner quotes are doubled and the whole field is quoted, as in csv.
    QTest::newRow("quote inside") << "tin \"pure\".ele"
                                  << "\"tin \"\"pure\"\".ele:0.1\"";
    // A quote at the start gives three quotes: the opening one plus the doubled quote of the name.
    QTest::newRow("quote at the start") << "\"tin.ele"
                                        << "\"\"\"tin.ele:0.1\"";
}

void TestPipelines::fileNameWithAQuoteIsQuoted()
{
    QFETCH(QString, file);
    QFETCH(QString, field);
    testsupport::writeText(testsupport::folderOf(*m_dir) / file.toStdString(),
                           testsupport::kTinMaterial);
    const Run r = run({"--kv", "60,70", "--filter", file + ":0.1"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split('\n');
    // The field appears between the width column and the first row's energy and value.
    QCOMPARE(lines[1], "60,12,2.5,0,0,cp,0.5," + field + ",0.5,0");
    // The field, as written, reads back in a conditions file to the same condition.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           ("kv,filter\n70," + field + "\n").toStdString());
    const Run again = run({"--conditions", "runs.csv"});
    QCOMPARE(again.exitCode, 0);
    // The line is searched with its newlines on both sides, so the field must appear whole as a
    // csv field and not as part of a longer one.
    QVERIFY(again.out.contains("\n70,12,2.5,0,0,cp,0.5," + field + ",0.5,0\n"));
    QVERIFY(r.out.endsWith(again.out.mid(again.out.indexOf('\n') + 1)));
}

void TestPipelines::threeFiltersInAConditionsRow()
{
    // Three FILE:MM items of one row are the three --filter options of a single run.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           "kv,filter\n80,Sn.ele:0.02;Sn.ele:0.05;Sn.ele:0.1\n60,Sn.ele:0.1\n");
    const Run r = run({"--conditions", "runs.csv"});
    QCOMPARE(r.exitCode, 0);
    const QList<Block> blocks = blocksOf(r.out);
    QCOMPARE(blocks.size(), 2);
    // The condition keeps the three filters in the row's order, joined by ";" as they were given.
    QCOMPARE(blocks[0].condition.last(), QStringLiteral("Sn.ele:0.02;Sn.ele:0.05;Sn.ele:0.1"));
    // singleRunArgs splits that field back into three --filter options for the single run.
    compareWithSingleRuns(r.out, {});
}

void TestPipelines::oneRowConditionsFilePrintsTheSource_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"mcnp", "egsnrc", "geant4", "phits"}) {
        QTest::newRow(format) << format;
    }
}

void TestPipelines::oneRowConditionsFilePrintsTheSource()
{
    QFETCH(QString, format);
    testsupport::writeText(testsupport::folderOf(*m_dir) / "one.csv",
                           "kv,al,filter\n90,1,Sn.ele:0.1\n");
    // With one row and a source format, the output must match the single run exactly, with nothing
    // on stderr; a list of two voltages with a source format is refused in refusedBeforeComputing.
    const Run r = run({"--conditions", "one.csv", "--format", format});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const Run single =
        run({"--kv", "90", "--al", "1", "--filter", "Sn.ele:0.1", "--format", format});
    QCOMPARE(single.exitCode, 0);
    QVERIFY(!single.out.isEmpty());
    QCOMPARE(r.out, single.out);
}

void TestPipelines::threeFiltersEachByItsOwnThickness_data()
{
    QTest::addColumn<QStringList>("filters");

    // Copper 0.1, tin 0.05 and aluminium 3 mm at 80 kV, in every order the list can take (the
    // shipped files by path: the working folder's Sn.ele is the tests' own).
    const QStringList cu{"--filter", KESTRANE_DATA_DIR "/Cu.ele:0.1"};
    // Paths lead into the shipped data folder, so these filters are read from there and not from
    // the test folder's Sn.ele.
    const QStringList sn{"--filter", KESTRANE_DATA_DIR "/Sn.ele:0.05"};
    const QStringList al{"--filter", KESTRANE_DATA_DIR "/Al.ele:3"};
    // All six orders of the three filters are tested, so the result must not depend on the order
    // in which they are given.
    QTest::newRow("Cu, Sn, Al") << cu + sn + al;
    QTest::newRow("Cu, Al, Sn") << cu + al + sn;
    QTest::newRow("Sn, Cu, Al") << sn + cu + al;
    QTest::newRow("Sn, Al, Cu") << sn + al + cu;
    QTest::newRow("Al, Cu, Sn") << al + cu + sn;
    QTest::newRow("Al, Sn, Cu") << al + sn + cu;
}

void TestPipelines::threeFiltersEachByItsOwnThickness()
{
    QFETCH(QStringList, filters);
    const Run r = run(QStringList{"--kv", "80", "--format", "quality"} + filters + kShippedData);
    QCOMPARE(r.exitCode, 0);
    // Every order must give an HVL1 of 5.985 mm Al to within 5e-4.
    const double hvl1 = qualityLines(r.out)["hvl1_mm_al"].toDouble();
    QVERIFY2(std::fabs(hvl1 - 5.985) < 5e-4, qPrintable(QString::number(hvl1, 'g', 17)));

    // Three filters of one material are one filter of their summed thickness.
    const Run three = run({"--kv", "80", "--format", "quality", "--filter", "Sn.ele:0.02",
                           "--filter", "Sn.ele:0.05", "--filter", "Sn.ele:0.1"});
    // 0.02 + 0.05 + 0.1 = 0.17 mm of the same file, so the two runs must agree to a relative 1e-9.
    const Run one = run({"--kv", "80", "--format", "quality", "--filter", "Sn.ele:0.17"});
    QCOMPARE(three.exitCode, 0);
    QCOMPARE(one.exitCode, 0);
    const double threeHvl1 = qualityLines(three.out)["hvl1_mm_al"].toDouble();
    const double oneHvl1 = qualityLines(one.out)["hvl1_mm_al"].toDouble();
    QVERIFY2(
        std::fabs(threeHvl1 - oneHvl1) < 1e-9 * oneHvl1,
        qPrintable(QString::number(threeHvl1, 'g', 17) + " " + QString::number(oneHvl1, 'g', 17)));
}

void TestPipelines::refusedBeforeComputing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // Each row gives the options and a piece of the stderr message; none of them may print to
    // stdout.
    QTest::newRow("reversed range")
        << QStringList{"--kv", "40:30:10"} << "--kv: the range 40:30:10";
    QTest::newRow("zero step") << QStringList{"--cu", "0:1:0"} << "--cu: the range 0:1:0 needs";
    QTest::newRow("1e400 in a list") << QStringList{"--al", "1,1e400"} << "--al: '1e400'";
    QTest::newRow("unknown waveform in a list")
        << QStringList{"--waveform", "cp,2p"} << "--waveform: 2p not in {cp,3p12,1p}";
    // 151 is the third list entry, after two valid voltages, and is still refused before any
    // output.
    QTest::newRow("a bad voltage late in a list")
        << QStringList{"--kv", "60,80,151"} << "from 30 to 150 kV";
    QTest::newRow("missing conditions file")
        << QStringList{"--conditions", "none.csv"} << "none.csv cannot be opened";
    QTest::newRow("list with a conditions file")
        << QStringList{"--conditions", "none.csv", "--kv", "60,80"} << "cannot be combined";
    QTest::newRow("result file of many spectra")
        << QStringList{"--kv", "60,80", "--result-file"} << "--result-file";
    // A source format takes only one spectrum, so a list of two voltages is refused.
    QTest::newRow("source file of many spectra")
        << QStringList{"--kv", "60,80", "--format", "mcnp"} << "one spectrum";
    QTest::newRow("RQR beyond 10")
        << QStringList{"--rqr", "11"} << "--rqr: the RQR qualities are 2 to 10";
    QTest::newRow("RQR not whole") << QStringList{"--rqr", "2.5"} << "2 to 10 (2.5 given)";
    QTest::newRow("RQR with a voltage")
        << QStringList{"--rqr", "5", "--kv", "70"} << "leave out --kv";
    QTest::newRow("target of zero")
        << QStringList{"--target-hvl1", "1,0"} << "--target-hvl1: the target HVL1 must be above 0";
    QTest::newRow("source of another quantity")
        << QStringList{"--quantity", "energy", "--format", "phits"} << "photon fluence";
}

void TestPipelines::refusedBeforeComputing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    // Exit code 2 marks options refused before computing; conditions that fail while computing
    // exit with 1.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestPipelines::failedConditionEndsTheRunAfterTheOnesBefore()
{
    // The conditions are ordered kv, then angle, then cu, with cu varying fastest, so condition 2
    // is kv 60, angle 12, cu 1e7.
    const Run r = run({"--kv", "60,80", "--angle", "12,0", "--cu", "0,1e7"});
    QCOMPARE(r.exitCode, 1);
    // The header and the one condition before the failing one, as a run that succeeds prints
    // them; nothing of the failing condition.
    const Run good = run({"--kv", "60", "--angle", "12", "--cu", "0,0.5"});
    QCOMPARE(good.exitCode, 0);
    const QStringList lines = good.out.split('\n');
    // 1 + 300 lines are the header plus the rows the test expects of the first condition; the
    // run's output must stop right there and end with a newline.
    QCOMPARE(r.out, lines.mid(0, 1 + 300).join('\n') + '\n');
    // The first failing condition in output order is named.
    QVERIFY2(r.err.contains("condition 2 (kv 60, angle 12, inherent 2.5, al 0, cu 1e+07, "
                            "waveform cp, width 0.5): the filters absorb"),
             qPrintable(r.err));
    // A file that is missing stops the run before anything is computed or printed.
    const Run missing = run({"--kv", "60,80", "--filter", "Pb.ele:0.1"});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.out.isEmpty());
    QVERIFY2(missing.err.contains("Pb.ele"), qPrintable(missing.err));
}

void TestPipelines::targetHvl1IsReached_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("alMm");
    QTest::addColumn<double>("target");

    // Each row gives the options, the --al given by hand and the HVL1 target in mm Al.
    QTest::newRow("80 kV") << QStringList{"--kv", "80"} << 0.0 << 4.0;
    QTest::newRow("120 kV single-phase 0.2 keV on top of 1 mm Al")
        << QStringList{"--kv", "120", "--width", "0.2", "--waveform", "1p"} << 1.0 << 5.5;
    QTest::newRow("60 kV behind tin, 1.0 keV")
        << QStringList{"--kv", "60", "--width", "1.0", "--filter", "Sn.ele:0.02"} << 0.0 << 3.0;
}

void TestPipelines::targetHvl1IsReached()
{
    QFETCH(QStringList, args);
    QFETCH(double, alMm);
    QFETCH(double, target);
    // --al as given, and the aluminium found on top of it.
    const QStringList targetArgs =
        args + kShippedData +
        QStringList{"--al", QString::number(alMm), "--target-hvl1", QString::number(target)};
    const Run r = run(targetArgs + QStringList{"--format", "quality"});
    QCOMPARE(r.exitCode, 0);
    const QMap<QString, QString> q = qualityLines(r.out);
    QCOMPARE(q["target_hvl1_mm"].toDouble(), target);
    const double added = q["target_al_mm"].toDouble();
    QVERIFY(added > 0);
    // The reached HVL1 must match the target to within 1e-4 mm.
    QVERIFY2(std::fabs(q["hvl1_mm_al"].toDouble() - target) < 1e-4, qPrintable(q["hvl1_mm_al"]));

    // The spectrum is the single run with that aluminium added on top of --al.
    QStringList single = args + kShippedData;
    // 17 significant digits carry the found thickness without rounding, so the single run uses the
    // very same aluminium; e.g. 1 mm given plus the found amount for the 120 kV row.
    single << "--al" << QString::number(alMm + added, 'g', 17);
    const Run plain = run(single + QStringList{"--format", "quality"});
    QCOMPARE(plain.exitCode, 0);
    // Every quality key of the plain run must match the target run's value, text for text.
    for (const QString &key : qualityLines(plain.out).keys()) {
        QCOMPARE(q[key], qualityLines(plain.out)[key]);
    }
    // The default csv output must match as well, not only the quality lines.
    QCOMPARE(run(targetArgs).out, run(single).out);
}

void TestPipelines::impossibleTargetRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // At 80 kV the beam without added aluminium has an HVL1 of about 2 mm, so a target of 0.5
    // cannot be reached by adding aluminium.
    QTest::newRow("below what the beam has") << QStringList{"--kv", "80", "--target-hvl1", "0.5"}
                                             << "--target-hvl1: the beam already has an HVL1 of 2.";
    QTest::newRow("beyond what aluminium can give")
        << QStringList{"--kv", "80", "--target-hvl1", "40"} << "is out of reach";
    QTest::newRow("15 mm at 80 kV, beyond the reach of 12.6568 mm")
        << QStringList{"--kv", "80", "--target-hvl1", "15"}
        << "toward at most 12.6568 mm Al; a target of 15 mm Al is out of reach";
    // In a sweep the failing condition is named with its target among its fields.
    QTest::newRow("one condition of a sweep")
        << QStringList{"--kv", "80", "--target-hvl1", "4,0.5"}
        << "condition 2 (kv 80, angle 12, inherent 2.5, al 0, cu 0, waveform cp, width 0.5, "
           "target-hvl1 0.5): --target-hvl1: the beam already has";
}

void TestPipelines::impossibleTargetRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args + kShippedData);
    // Exit code 1: these targets are found out of reach only while computing.
    QCOMPARE(r.exitCode, 1);
    // A single run prints nothing; a sweep the conditions before the failing one.
    if (args.contains("4,0.5")) {
        // The same sweep with a reachable second target gives the lines that must come before the
        // failure: the header and the first condition's 300 rows.
        const Run good = run(QStringList{"--kv", "80", "--target-hvl1", "4,4.5"} + kShippedData);
        QCOMPARE(good.exitCode, 0);
        QCOMPARE(r.out, good.out.split('\n').mid(0, 1 + 300).join('\n') + '\n');
    } else {
        QVERIFY(r.out.isEmpty());
    }
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestPipelines::rqr5IsSeventyKvAndHvl1Of2_58()
{
    // RQR 5 sets the voltage to 70 kV and the HVL1 target to 2.58 mm Al.
    const Run r = run(QStringList{"--rqr", "5", "--format", "json"} + kShippedData);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonObject inputs = doc["inputs"].toObject();
    QCOMPARE(inputs["kv"].toDouble(), 70.0);
    QCOMPARE(inputs["target_hvl1_mm"].toDouble(), 2.58);
    QCOMPARE(inputs["rqr"].toInt(), 5);
    QVERIFY(inputs["target_al_mm"].toDouble() > 0);
    const double hvl1 = doc["quality"].toObject()["hvl1_mm_al"].toDouble();
    QVERIFY2(std::fabs(hvl1 - 2.58) < 1e-4, qPrintable(QString::number(hvl1, 'g', 17)));
}

void TestPipelines::qualityRowsPerCondition()
{
    // The range 4:6:1 gives qualities 4, 5 and 6; with two angles this makes six rows plus a
    // header, i.e. seven lines.
    const Run r = run(QStringList{"--rqr", "4:6:1", "--angle", "10,12", "--format", "quality"} +
                      kShippedData);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    const QStringList header = lines.first().split(',');
    // The quality's number beside the voltage it set.
    const QStringList columns =
        QStringList{"kv", "rqr"} + kColumns.mid(1) + QStringList{"target-hvl1", "target_al_mm"};
    QCOMPARE(header.mid(0, 11), columns);
    int row = 1;
    for (const char *rqr : {"4", "5", "6"}) {
        for (const char *angle : {"10", "12"}) {
            // The rows follow rqr slower than angle, the order of the loops.
            const QStringList fields = lines[row++].split(',');
            QCOMPARE(fields.size(), header.size());
            const QMap<QString, QString> single = qualityLines(
                run(QStringList{"--rqr", rqr, "--angle", angle, "--format", "quality"} +
                    kShippedData)
                    .out);
            QCOMPARE(fields[1], QString::fromLatin1(rqr));
            QCOMPARE(fields[2], QString::fromLatin1(angle));
            // Columns from 11 on are quality values, compared as text with the single run's line
            // of the same name.
            for (qsizetype c = 11; c < header.size(); ++c) {
                QCOMPARE(fields[c], single[header[c]]);
            }
            // The target columns are compared as numbers against the single run's target_al_mm and
            // target_hvl1_mm lines.
            QCOMPARE(fields[10].toDouble(), single["target_al_mm"].toDouble());
            QCOMPARE(fields[9].toDouble(), single["target_hvl1_mm"].toDouble());
        }
    }
}

void TestPipelines::rqrColumnOnlyInCsvAndQuality_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("header");

    QTest::newRow("csv of RQR qualities")
        << QStringList{"--rqr", "3,9"}
        << "kv,rqr,angle,inherent,al,cu,waveform,width,filter,target-hvl1,target_al_mm,"
           "energy_keV,fluence";
    QTest::newRow("conditions file with rqr")
        << QStringList{"--conditions", "rqr.csv", "--format", "quality"}
        << "kv,rqr,angle,inherent,al,cu,waveform,width,filter,target-hvl1,target_al_mm,"
           "hvl1_mm_al";
    QTest::newRow("voltages without RQR keep their columns")
        << QStringList{"--kv", "60,80", "--target-hvl1", "3.5"}
        << "kv,angle,inherent,al,cu,waveform,width,filter,target-hvl1,target_al_mm,energy_keV";
    QTest::newRow("json unchanged") << QStringList{"--rqr", "3,9", "--format", "json"} << "[";
}

void TestPipelines::rqrColumnOnlyInCsvAndQuality()
{
    QFETCH(QStringList, args);
    QFETCH(QString, header);
    // Written into the test folder, where the runs start, so the relative name rqr.csv is found;
    // each case writes it, though only one reads it.
    QFile conditions(m_dir->filePath(QStringLiteral("rqr.csv")));
    QVERIFY(conditions.open(QIODevice::WriteOnly));
    conditions.write("rqr,angle\n3,12\n9,10\n");
    conditions.close();

    const Run r = run(args + kShippedData);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith(header), qPrintable(r.out.left(200)));
    // The json case only checks the array: no rqr of 0 and exactly one rqr key for each of the two
    // qualities.
    if (header == "[") {
        QVERIFY(!r.out.contains(QStringLiteral("\"rqr\": 0")));
        QCOMPARE(r.out.count(QStringLiteral("\"rqr\"")), 2);
        return;
    }
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // indexOf gives -1 when there is no rqr column, as in the case with only voltages, and that
    // case skips the value checks.
    const qsizetype rqr = lines.first().split(',').indexOf(QStringLiteral("rqr"));
    if (rqr > 0) {
        // The first data row belongs to RQR 3 and the last to RQR 9, in the order given.
        QCOMPARE(lines[1].split(',')[rqr], QStringLiteral("3"));
        QCOMPARE(lines.last().split(',')[rqr], QStringLiteral("9"));
    }
}

void TestPipelines::helpDocumentsEachWithAnExample()
{
    const Run r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    // Each option, each source format and each example command line must appear in the help text.
    for (const char *text :
         {"--conditions", "--rqr", "--target-hvl1", "mcnp", "egsnrc", "geant4", "phits",
          "kestrane-calc --kv 60:120:20 --waveform cp,1p", "kestrane-calc --conditions runs.csv",
          "kestrane-calc --kv 80 --al 2 --format geant4", "kestrane-calc --rqr 2:10:1"}) {
        QVERIFY2(r.out.contains(QLatin1String(text)), text);
    }
}

QTEST_GUILESS_MAIN(TestPipelines)
#include "test_pipelines.moc"
