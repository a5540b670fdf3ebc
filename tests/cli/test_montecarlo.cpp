#include <cmath>
#include <filesystem>
#include <memory>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "clirun.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"

namespace {

/// A histogram source as a transport code reads it: n + 1 edges in MeV, n bin probabilities,
/// and the comment text the code skips.
struct Source
{
    QList<double> edges;
    QList<double> probabilities;
    QStringList comments;
    QString error; ///< what the code would refuse, empty when it reads the file
};

double number(const QString &text, Source &s)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok && s.error.isEmpty()) {
        s.error = "not a number: " + text;
    }
    return value;
}

/// MCNP input rules: lines of at most 80 columns without tabs; a comment card has "c" in
/// columns 1-5 followed by a blank; "$" ends the data of a line; a line whose columns 1-5 are
/// blank continues the card before it; a blank line would end the block. Entries are separated
/// by blanks. `SI1 H` holds the bin edges, `SP1 D` a 0 and the bin probabilities.
Source readMcnp(const QString &text)
{
    Source s;
    QList<QStringList> cards;
    static const QRegularExpression comment("^ {0,4}[cC]( |$)");
    for (const QString &line : text.split('\n')) {
        if (line.isEmpty()) {
            continue; // only the end of the file
        }
        if (line.size() > 80 || line.contains('\t')) {
            s.error = "line too long or with a tab: " + line;
            return s;
        }
        if (comment.match(line).hasMatch()) {
            s.comments << line.mid(line.indexOf(QRegularExpression("[cC]")) + 1).trimmed();
            continue;
        }
        if (line.trimmed().isEmpty()) {
            s.error = "a blank line ends the block";
            return s;
        }
        const QStringList entries = line.section('$', 0, 0).split(' ', Qt::SkipEmptyParts);
        if (line.startsWith("     ")) {
            if (cards.isEmpty()) {
                s.error = "continuation without a card";
                return s;
            }
            cards.last() += entries;
        } else {
            cards << entries;
        }
    }
    bool sdef = false;
    for (const QStringList &card : cards) {
        const QString name = card.first().toUpper();
        if (name == "SDEF") {
            sdef = card.contains("ERG=D1", Qt::CaseInsensitive);
        } else if (name == "SI1" && card.value(1).toUpper() == "H") {
            for (const QString &e : card.mid(2)) {
                s.edges << number(e, s);
            }
        } else if (name == "SP1" && card.value(1).toUpper() == "D") {
            if (number(card.value(2), s) != 0) {
                s.error = "SP1 of a histogram must start with 0";
            }
            for (const QString &p : card.mid(3)) {
                s.probabilities << number(p, s);
            }
        }
    }
    if (!sdef && s.error.isEmpty()) {
        s.error = "no SDEF card with ERG=D1";
    }
    return s;
}

/// EGSnrc spectrum file: a title line, then free-format numbers separated by blanks or commas:
/// the number of bins n, the lowest energy and the mode (0: counts per bin), then per bin its
/// upper edge and its value.
Source readEgsnrc(const QString &text)
{
    Source s;
    const qsizetype end = text.indexOf('\n');
    s.comments << text.left(end);
    const QStringList numbers =
        text.mid(end + 1).split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
    const int n = static_cast<int>(number(numbers.value(0), s));
    s.edges << number(numbers.value(1), s);
    if (numbers.value(2) != "0") {
        s.error = "mode is not 0 (counts per bin)";
    }
    if (numbers.size() != 3 + 2 * n) {
        s.error = QStringLiteral("%1 numbers for %2 bins").arg(numbers.size()).arg(n);
        return s;
    }
    for (int b = 0; b < n; ++b) {
        s.edges << number(numbers[3 + 2 * b], s);
        s.probabilities << number(numbers[4 + 2 * b], s);
    }
    return s;
}

/// Geant4 macro: "#" starts a comment line; a command is its path and blank-separated
/// parameters. A user energy histogram is given by /gps/hist/point pairs: the first point's
/// energy is the lower edge (its weight 0), each further point a bin's upper edge and weight;
/// at most 1024 points.
Source readGeant4(const QString &text)
{
    Source s;
    QMap<QString, QString> settings;
    QList<QStringList> points;
    for (const QString &raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (line.startsWith('#')) {
            s.comments << line.mid(1).trimmed();
            continue;
        }
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.first() == "/gps/hist/point") {
            if (settings.value("/gps/ene/type") != "User" ||
                settings.value("/gps/hist/type") != "energy") {
                s.error = "a point before the user energy histogram is set";
            }
            points << words.mid(1);
        } else {
            settings[words.first()] = words.value(1);
        }
    }
    if (settings.value("/gps/particle") != "gamma") {
        s.error = "not a gamma source";
    }
    if (points.size() > 1024) {
        s.error = "more than 1024 points";
    }
    for (qsizetype k = 0; k < points.size(); ++k) {
        if (points[k].size() != 2) {
            s.error = "a point is not energy and weight";
            return s;
        }
        s.edges << number(points[k][0], s);
        const double weight = number(points[k][1], s);
        if (k == 0 && weight != 0) {
            s.error = "the first point's weight is not 0";
        } else if (k > 0) {
            s.probabilities << weight;
        }
    }
    return s;
}

/// PHITS input: "$" and "#" start a comment that runs to the end of the line; sections open
/// with "[ name ]"; parameters are "name = value". After "e-type = 1" and "ne = n" come 2n + 1
/// numbers in free format: each bin's lower edge and value, then the last upper edge.
Source readPhits(const QString &text)
{
    Source s;
    QString section;
    QStringList data;
    int ne = -1;
    bool histogram = false;
    static const QRegularExpression marker("[$#]");
    for (const QString &raw : text.split('\n')) {
        const qsizetype at = raw.indexOf(marker);
        if (at >= 0 && raw.left(at).trimmed().isEmpty()) {
            s.comments << raw.mid(at + 1).trimmed();
        }
        const QString line = (at >= 0 ? raw.left(at) : raw).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (line.startsWith('[')) {
            section = line.mid(1, line.indexOf(']') - 1).remove(' ').toLower();
            continue;
        }
        if (section != "source") {
            continue;
        }
        if (line.contains('=')) {
            const QString name = line.section('=', 0, 0).trimmed().toLower();
            const QString value = line.section('=', 1).trimmed();
            if (name == "e-type") {
                histogram = value == "1";
            } else if (name == "ne" && histogram) {
                ne = value.toInt();
            }
            continue;
        }
        if (ne >= 0) {
            data += line.split(' ', Qt::SkipEmptyParts);
        }
    }
    if (!histogram || ne < 1 || data.size() != 2 * ne + 1) {
        s.error = QStringLiteral("e-type 1 with ne = %1 and %2 numbers").arg(ne).arg(data.size());
        return s;
    }
    for (int b = 0; b < ne; ++b) {
        s.edges << number(data[2 * b], s);
        s.probabilities << number(data[2 * b + 1], s);
    }
    s.edges << number(data.last(), s);
    return s;
}

} // namespace

class TestMonteCarlo final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readBackByTheCodesRules_data();
    void readBackByTheCodesRules();
    void linesWithinEightyAsciiColumns_data();
    void linesWithinEightyAsciiColumns();

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString run(const QStringList &args)
    {
        const testsupport::CliRun r = testsupport::runCalc(m_dir->path(), args);
        return r.exitCode == 0 ? r.out : QString();
    }
};

void TestMonteCarlo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    testsupport::writeCliFolder(testsupport::folderOf(*m_dir));
}

void TestMonteCarlo::readBackByTheCodesRules_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("widthKeV");
    QTest::addColumn<QString>("condition");

    const struct
    {
        const char *name;
        QStringList args;
        double width;
        const char *condition;
    } cases[] = {
        {"defaults", {}, 0.5, "100 kV, target 12 deg, cp"},
        {"150 kV single-phase, 0.2 keV, tin",
         {"--kv", "150", "--width", "0.2", "--waveform", "1p", "--filter", "Sn.ele:0.1"},
         0.2,
         "150 kV, target 12 deg, 1p"},
        {"40 kV, 1.0 keV, thick aluminium",
         {"--kv", "40", "--width", "1.0", "--al", "3"},
         1.0,
         "added 3 mm Al"},
    };

    for (const char *format : {"mcnp", "egsnrc", "geant4", "phits"}) {
        for (const auto &c : cases) {
            QTest::addRow("%s %s", format, c.name)
                << format << c.args << c.width << QString::fromLatin1(c.condition);
        }
    }
}

void TestMonteCarlo::readBackByTheCodesRules()
{
    QFETCH(QString, format);
    QFETCH(QStringList, args);
    QFETCH(double, widthKeV);
    QFETCH(QString, condition);

    const QString text = run(args + QStringList{"--format", format});
    QVERIFY(!text.isEmpty());
    const Source source = format == "mcnp"     ? readMcnp(text)
                          : format == "egsnrc" ? readEgsnrc(text)
                          : format == "geant4" ? readGeant4(text)
                                               : readPhits(text);
    QVERIFY2(source.error.isEmpty(), qPrintable(source.error));
    const QString comments = source.comments.join('\n');
    QVERIFY2(comments.contains(QRegularExpression("Kestrane \\d+\\.\\d+")), qPrintable(comments));
    QVERIFY2(comments.contains(condition), qPrintable(comments));

    // The csv spectrum of the same run: bins from its first to its last channel that is not 0.
    const QStringList lines = run(args).split('\n', Qt::SkipEmptyParts).mid(1);
    QList<double> values;
    for (const QString &line : lines) {
        values << line.section(',', 1).toDouble();
    }
    qsizetype first = 0;
    while (values[first] == 0) {
        ++first;
    }
    qsizetype last = values.size() - 1;
    while (values[last] == 0) {
        --last;
    }
    const qsizetype n = last - first + 1;
    QCOMPARE(source.probabilities.size(), n);
    QCOMPARE(source.edges.size(), n + 1);
    for (qsizetype k = 0; k <= n; ++k) {
        // Channel i (energy i w, i = index + 1) spans (i - 1/2) w to (i + 1/2) w.
        const double edge = (static_cast<double>(first + k) + 0.5) * widthKeV / 1000;
        QVERIFY2(std::fabs(source.edges[k] - edge) < 1e-12,
                 qPrintable(QStringLiteral("edge %1: %2").arg(k).arg(source.edges[k])));
    }
    double sum = 0, csvSum = 0;
    for (qsizetype k = 0; k < n; ++k) {
        sum += source.probabilities[k];
        csvSum += values[first + k];
    }
    QVERIFY2(std::fabs(sum - 1) < 1e-12, qPrintable(QString::number(sum - 1)));
    QVERIFY(source.probabilities.first() > 0 && source.probabilities.last() > 0);
    for (qsizetype k = 0; k < n; ++k) {
        QVERIFY2(
            testsupport::closeRelative(source.probabilities[k], values[first + k] / csvSum, 1e-14),
            qPrintable(QStringLiteral("bin %1").arg(k)));
    }
}

void TestMonteCarlo::linesWithinEightyAsciiColumns_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("written");

    const QString longName = QString(150, 'x') + ".ele";

    const struct
    {
        const char *name;
        QStringList folders;
        QString file;
        QString written;
    } cases[] = {
        {"Japanese file in a long Japanese folder",
         {QString::fromUtf8("フィルタ材料の保管用フォルダ"), QString(60, 'f')},
         QString::fromUtf8("鉛.ele"),
         "\\u925B.ele"},
        {"file name longer than a line", {}, longName, longName},
        {"control characters and a backslash in the file name",
         {},
         "a\tb\nc\\d.ele",
         "a b\\x0Ac\\\\d.ele"},
    };

    for (const char *format : {"mcnp", "egsnrc", "geant4", "phits"}) {
        for (const auto &c : cases) {
            QTest::addRow("%s %s", format, c.name) << format << c.folders << c.file << c.written;
        }
    }
}

void TestMonteCarlo::linesWithinEightyAsciiColumns()
{
    QFETCH(QString, format);
    QFETCH(QStringList, folders);
    QFETCH(QString, fileName);
    QFETCH(QString, written);

    // Three filters, each in a folder whose path alone may pass 80 columns.
    std::filesystem::path folder = testsupport::folderOf(*m_dir);
    for (const QString &name : folders) {
        folder /= name.toStdString();
    }
    std::filesystem::create_directories(folder);
    testsupport::writeText(folder / fileName.toStdString(), testsupport::kTinMaterial);
    const QString path = QString::fromStdString((folder / fileName.toStdString()).string());
    QStringList args{"--format", format};
    for (int k = 1; k <= 3; ++k) {
        args << "--filter" << path + QStringLiteral(":0.0%1").arg(k);
    }

    const testsupport::CliRun r = testsupport::runCalc(m_dir->path(), args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray bytes = r.out.toUtf8();
    for (const char c : bytes) {
        QVERIFY2(c == '\n' || (c >= 0x20 && c < 0x7f), qPrintable(r.out));
    }
    const QStringList lines = r.out.split('\n');
    for (const QString &line : lines) {
        QVERIFY2(line.size() <= 80, qPrintable(line));
    }
    for (const QString &name : folders) {
        QVERIFY2(!r.out.contains(name.left(8)), qPrintable(r.out));
    }
    const Source source = format == "mcnp"     ? readMcnp(r.out)
                          : format == "egsnrc" ? readEgsnrc(r.out)
                          : format == "geant4" ? readGeant4(r.out)
                                               : readPhits(r.out);
    QVERIFY2(source.error.isEmpty(), qPrintable(source.error));
    QVERIFY(!source.probabilities.isEmpty());
    QVERIFY2(lines.first().contains(QRegularExpression("Kestrane \\d+\\.\\d+")),
             qPrintable(lines.first()));
    if (format != "egsnrc") {
        // The title line has no room for the filters; every other format names them all, a long
        // name broken over continued comment lines.
        const QString joined = QString(r.out).remove(QRegularExpression("\\n[c#$]   "));
        QCOMPARE(joined.count(written), 3);
    }
}

QTEST_GUILESS_MAIN(TestMonteCarlo)
#include "test_montecarlo.moc"
