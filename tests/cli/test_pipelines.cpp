#include <map>
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tablefixture.h"
#include "tempfolder.h"

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

const char *kTin = "錫 (Sn)\n7.31\n4\n0.001, 1, 2, 3000, 0, 0\n0.0292, 0.5, 0.1, 60, 0, 0\n"
                   "0.0292, 0.5, 0.1, 300, 0, 0\n0.2, 0.1, 0.1, 1, 0, 0\n";

/// The condition columns of the long csv, in their order.
const QStringList kColumns{"kv", "angle", "inherent", "al", "cu", "waveform", "width", "filter"};

/// One condition of a long csv: its condition fields and its "energy,value" rows.
struct Block
{
    QStringList condition;
    QStringList rows;
};

/// Splits a long csv into its conditions in the order they appear.
QList<Block> blocksOf(const QString &csv)
{
    QList<Block> blocks;
    const QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    for (int n = 1; n < lines.size(); ++n) {
        const QStringList fields = lines[n].split(',');
        const QStringList condition = fields.mid(0, kColumns.size());
        if (blocks.isEmpty() || blocks.last().condition != condition) {
            blocks.append({condition, {}});
        }
        blocks.last().rows << fields.mid(kColumns.size()).join(',');
    }
    return blocks;
}

/// The options of a single run of a condition read from the long csv.
QStringList singleRunArgs(const QStringList &condition)
{
    QStringList args;
    for (int c = 0; c < kColumns.size(); ++c) {
        if (kColumns[c] == "filter") {
            for (const QString &f : condition[c].split(';', Qt::SkipEmptyParts)) {
                args << "--filter" << f;
            }
        } else {
            args << "--" + kColumns[c] << condition[c];
        }
    }
    return args;
}

} // namespace

class TestPipelines final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sweepEqualsSingleRuns_data();
    void sweepEqualsSingleRuns();
    void jsonIsAnArrayOfSingleRunObjects();
    void tableRunsOneAfterAnother();
    void conditionsFileEqualsSingleRuns();
    void badConditionsRowPrintsNothing();
    void refusedBeforeComputing_data();
    void refusedBeforeComputing();
    void failedConditionPrintsNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    Run run(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir->path());
        p.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"), args);
        if (!p.waitForFinished(60000)) {
            return {};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    /// Each condition of a long csv printed exactly as its own single run prints it.
    void compareWithSingleRuns(const QString &csv, const QStringList &extra)
    {
        for (const Block &block : blocksOf(csv)) {
            const Run single = run(singleRunArgs(block.condition) + extra);
            QCOMPARE(single.exitCode, 0);
            QStringList rows = single.out.split('\n', Qt::SkipEmptyParts);
            rows.removeFirst();
            QCOMPARE(block.rows, rows);
        }
    }
};

void TestPipelines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    testsupport::writeSyntheticTables(testsupport::folderOf(*m_dir));
    testsupport::writeText(testsupport::folderOf(*m_dir) / "Sn.ele", kTin);
}

void TestPipelines::sweepEqualsSingleRuns_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("conditions");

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

void TestPipelines::sweepEqualsSingleRuns()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, conditions);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("kv,angle,inherent,al,cu,waveform,width,filter,energy_keV,"));
    QStringList seen;
    for (const Block &b : blocksOf(r.out)) {
        QStringList fields;
        for (const QString &column : shown) {
            fields << b.condition[kColumns.indexOf(column)];
        }
        seen << fields.join(' ');
    }
    QCOMPARE(seen, conditions);
    compareWithSingleRuns(r.out, extra);
}

void TestPipelines::jsonIsAnArrayOfSingleRunObjects()
{
    const Run r = run({"--format", "json", "--kv", "60,80", "--angle", "10,12"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(array.size(), 4);
    int n = 0;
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
    const Run r = run({"--format", "table", "--kv", "60,80"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, run({"--format", "table", "--kv", "60"}).out + "\n" +
                        run({"--format", "table", "--kv", "80"}).out);
}

void TestPipelines::conditionsFileEqualsSingleRuns()
{
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           "kv,waveform,filter,al\n80,1p,Sn.ele:0.1,\n120,,,0.5\n70,3p12,,\n");
    const Run r = run({"--conditions", "runs.csv", "--angle", "15"});
    QCOMPARE(r.exitCode, 0);
    const QList<Block> blocks = blocksOf(r.out);
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks[0].condition.join(','), QStringLiteral("80,15,2.5,0,0,1p,0.5,Sn.ele:0.1"));
    QCOMPARE(blocks[1].condition.join(','), QStringLiteral("120,15,2.5,0.5,0,cp,0.5,"));
    QCOMPARE(blocks[2].condition.join(','), QStringLiteral("70,15,2.5,0,0,3p12,0.5,"));
    compareWithSingleRuns(r.out, {});

    // A file of one row still prints the long form, the same as its row in a longer file.
    testsupport::writeText(testsupport::folderOf(*m_dir) / "one.csv", "kv\n120\n");
    const Run one = run({"--conditions", "one.csv", "--angle", "15", "--al", "0.5"});
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(blocksOf(one.out).first().rows, blocks[1].rows);
}

void TestPipelines::badConditionsRowPrintsNothing()
{
    testsupport::writeText(testsupport::folderOf(*m_dir) / "runs.csv",
                           "kv,angle\n80,12\n100,12\n100,twelve\n");
    const Run r = run({"--conditions", "runs.csv"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("runs.csv line 4: angle: 'twelve' is not a number"), qPrintable(r.err));
}

void TestPipelines::refusedBeforeComputing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("reversed range")
        << QStringList{"--kv", "40:30:10"} << "--kv: the range 40:30:10";
    QTest::newRow("zero step") << QStringList{"--cu", "0:1:0"} << "--cu: the range 0:1:0 needs";
    QTest::newRow("1e400 in a list") << QStringList{"--al", "1,1e400"} << "--al: '1e400'";
    QTest::newRow("unknown waveform in a list")
        << QStringList{"--waveform", "cp,2p"} << "--waveform: '2p' is not one of cp, 3p12, 1p";
    QTest::newRow("a bad voltage late in a list")
        << QStringList{"--kv", "60,80,151"} << "from 30 to 150 kV (151 given)";
    QTest::newRow("missing conditions file")
        << QStringList{"--conditions", "none.csv"} << "none.csv cannot be opened";
    QTest::newRow("list with a conditions file")
        << QStringList{"--conditions", "none.csv", "--kv", "60,80"} << "cannot be combined";
    QTest::newRow("result file of many spectra")
        << QStringList{"--kv", "60,80", "--result-file"} << "--result-file";
    QTest::newRow("source file of many spectra")
        << QStringList{"--kv", "60,80", "--format", "mcnp"} << "one spectrum";
    QTest::newRow("source of another quantity")
        << QStringList{"--quantity", "energy", "--format", "phits"} << "photon fluence";
}

void TestPipelines::refusedBeforeComputing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestPipelines::failedConditionPrintsNothing()
{
    const Run r = run({"--kv", "60,80", "--angle", "12,0", "--cu", "0,1e7"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    // The first failing condition in output order is named.
    QVERIFY2(r.err.contains("condition 2 (kv 60, angle 12, inherent 2.5, al 0, cu 1e+07, "
                            "waveform cp, width 0.5): the filters absorb"),
             qPrintable(r.err));
    const Run missing = run({"--kv", "60,80", "--filter", "Pb.ele:0.1"});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.out.isEmpty());
    QVERIFY2(missing.err.contains("Pb.ele"), qPrintable(missing.err));
}

QTEST_GUILESS_MAIN(TestPipelines)
#include "test_pipelines.moc"
