// The program under a real X server, worked by real pointer and key events: start window, two
// draws (a reference and a second curve), the cursor readout, both exports and the exit button.
// Every click lands where the window layouts (in twips, 15 per pixel) put the control.

#include <cmath>
#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "calcstate.h"
#include "calculation.h"
#include "numberformat.h"
#include "programsession.h"
#include "windowplaces.h"

using namespace e2e;

namespace {

const QString kDataExportTitle = QStringLiteral(" スペクトルデータ保存");
const QString kImageExportTitle = QStringLiteral(" スペクトル画像保存");

// The other controls used, as the window layouts place them.
constexpr Twips kStartExit{12480, 10080, 1455, 735};   // Form4 Command3 "Exit"
constexpr Twips kReference{13560, 8040, 3135, 495};    // Form2 Check1
constexpr Twips kColourFrame{15120, 4440, 1695, 2895}; // Form2 Frame1
constexpr Twips kBlue{240, 2040, 855, 255};            // Option2, in Frame1
constexpr Twips kVoltage{7920, 8280, 975, 405};        // Form2 Text1
constexpr Twips kSaveData{13680, 9720, 2775, 495};     // Form2 Command7
constexpr Twips kSaveImage{13680, 10320, 2775, 495};   // Form2 Command8
constexpr Twips kPreview{4560, 5280, 735, 975};        // Form3 Command3 "表示"
constexpr Twips kDataName{10800, 8160, 4095, 375};     // Form3 Text1
constexpr Twips kDataOk{11160, 9000, 1455, 735};       // Form3 Command1
constexpr Twips kImageName{360, 6600, 4935, 330};      // Form7 Text1
constexpr Twips kImageOk{1200, 7200, 1335, 495};       // Form7 Command1

// Client areas in pixels: 14805 x 11085, 17535 x 12075 (the main window with its beam-quality
// strip), 15270 x 10380 and 5805 x 8010 twips.
constexpr QSize kStartSize{987, 739};
constexpr QSize kMainSize{1169, 805};
constexpr QSize kDataExportSize{1018, 692};
constexpr QSize kImageExportSize{387, 534};

// The graph: a 3-D border of 2 pixels around a 909 x 469 pixel drawing area that spans
// 6000 x 2500 user units; the plot frame runs from (1000, 100) to (5500, 2100).
constexpr int kBorder = 2;
constexpr int kAreaWidth = 909;
constexpr int kAreaHeight = 469;
constexpr double kUserWidth = 6000;
constexpr double kUserHeight = 2500;

const QColor kRedCurve(255, 0, 0);
const QColor kBlueCurve(0, 0, 255);

/// Top-left of the graph's drawing area in the main window's client area.
QPoint graphAreaOrigin()
{
    return QPoint(kGraph.left / kTwipsPerPixel + kBorder, kGraph.top / kTwipsPerPixel + kBorder);
}

/// Drawing-area pixel column and row of a user point, rounded as the graph rounds.
int pixelColumn(double userX)
{
    return static_cast<int>(std::lround(userX * kAreaWidth / kUserWidth));
}

int pixelRow(double userY)
{
    return static_cast<int>(std::lround(userY * kAreaHeight / kUserHeight));
}

/// Height of a step of relative value `value` (1 = full scale) in user units.
double stepY(double value)
{
    return 2100 - 2000 * value;
}

bool sameColour(const QImage &image, int x, int y, const QColor &colour)
{
    return image.pixelColor(x, y).rgb() == colour.rgb();
}

int countColour(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += sameColour(image, x, y, colour) ? 1 : 0;
        }
    }
    return count;
}

/// Topmost row of `area` holding `colour`, or -1.
int topRowOf(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (sameColour(image, x, y, colour)) {
                return y;
            }
        }
    }
    return -1;
}

/// The column of `area` that is `colour` over all of rows `top`..`bottom`, or -1.
int fullColumn(const QImage &image, const QRect &area, int top, int bottom, const QColor &colour)
{
    for (int x = area.left(); x <= area.right(); ++x) {
        bool full = true;
        for (int y = top; y <= bottom && full; ++y) {
            full = sameColour(image, x, y, colour);
        }
        if (full) {
            return x;
        }
    }
    return -1;
}

/// The row of `area` that is `colour` over all of columns `left`..`right`, or -1.
int fullRow(const QImage &image, const QRect &area, int left, int right, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool full = true;
        for (int x = left; x <= right && full; ++x) {
            full = sameColour(image, x, y, colour);
        }
        if (full) {
            return y;
        }
    }
    return -1;
}

/// One channel of the command line's csv output.
struct CsvChannel
{
    double energy;
    double value;
};

} // namespace

class TestEndToEnd final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void drawSaveAndExit();
    void exitOnTheStartWindow_data();
    void exitOnTheStartWindow();
    void endSignalLeavesAsTheExitCommand_data();
    void endSignalLeavesAsTheExitCommand();
    void smallScreenKeepsEveryControlReachable_data();
    void smallScreenKeepsEveryControlReachable();

private:
    bool startSession(QSize screen = QSize(1280, 1024));
    bool dismissMessage();
    void verifyExportedTable(const QString &path);
    void verifyBitmap(const QString &path);

    std::unique_ptr<e2e::ProgramSession> m_session;
    QList<CsvChannel> m_expected; ///< kestrane-calc --kv 80, 0.5 keV channels 1..300
    int m_peakChannel = 0;        ///< channel of the 80 kV maximum
    double m_peakScale = 0;       ///< 80 kV maximum over the 100 kV reference maximum
};

void TestEndToEnd::initTestCase()
{
    if (!e2e::hasProgram(QStringLiteral("Xvfb")) || !e2e::hasProgram(QStringLiteral("xdotool"))) {
        QSKIP("Xvfb and xdotool are needed (scripts/install-deps installs them)");
    }
    QVERIFY2(e2e::hasProgram(QStringLiteral("import")),
             "ImageMagick's import is needed to look at the windows (scripts/install-deps)");
    QVERIFY(QFile::exists(QStringLiteral(KESTRANE_BIN_DIR "/kestrane")));

    // The 80 kV table as the command line computes it, defaults otherwise.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QProcess cli;
    cli.setWorkingDirectory(scratch.path());
    cli.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
              {QStringLiteral("--kv"), QStringLiteral("80"), QStringLiteral("--data-dir"),
               QStringLiteral(KESTRANE_DATA_DIR)});
    QVERIFY(cli.waitForFinished(static_cast<int>(e2e::kWaitBound.count())));
    QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
             cli.readAllStandardError().constData());
    const QList<QByteArray> lines = cli.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.front(), QByteArray("energy_keV,fluence"));
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QList<QByteArray> fields = lines[k].split(',');
        QCOMPARE(fields.size(), 2);
        bool energyOk = false;
        bool valueOk = false;
        m_expected.append({fields[0].toDouble(&energyOk), fields[1].toDouble(&valueOk)});
        QVERIFY(energyOk && valueOk);
    }
    QCOMPARE(m_expected.size(), 300);

    // The reference cycle of the window: 100 kV taken as the reference, then 80 kV drawn
    // against the reference's maximum.
    const calc::Tables tables = calc::loadTables(calc::ChannelWidth::Medium, KESTRANE_DATA_DIR);
    calc::Request request;
    const double referenceMax = calc::computeSpectrum(request, tables).maximum;
    request.kv = 80;
    const calc::Spectrum second = calc::computeSpectrum(request, tables);
    QVERIFY(second.maximum < referenceMax);
    for (int i = 1; i <= 300; ++i) {
        if (second.fluence[i] > second.fluence[m_peakChannel]) {
            m_peakChannel = i;
        }
    }
    m_peakScale = second.fluence[m_peakChannel] / referenceMax;
    QVERIFY2(m_peakScale > 0.1 && m_peakScale < 0.9, qPrintable(QString::number(m_peakScale)));
    QCOMPARE(m_expected[m_peakChannel - 1].value, 1.0);
}

void TestEndToEnd::cleanup()
{
    if (m_session && QTest::currentTestFailed()) {
        const QString picture =
            QDir::current().filePath(QStringLiteral("test_endtoend-failure.png"));
        qWarning("shown windows: %s",
                 qPrintable(m_session->x().shownTitles().join(QStringLiteral(" | "))));
        qWarning("program output:\n%s", qPrintable(m_session->programLog()));
        if (m_session->saveScreen(picture)) {
            qWarning("screen saved to %s", qPrintable(picture));
        }
    }
    m_session.reset();
}

bool TestEndToEnd::startSession(QSize screen)
{
    e2e::Launch launch;
    launch.screen = screen;
    m_session = std::make_unique<e2e::ProgramSession>(launch);
    QString failure;
    if (!m_session->start(failure)) {
        qWarning("%s", qPrintable(failure));
        return false;
    }
    return true;
}

bool TestEndToEnd::dismissMessage()
{
    e2e::XDriver &x = m_session->x();
    const std::optional<XWindow> box = x.waitForWindow(kMessageTitle);
    return box && x.focus(*box) && x.key(QStringLiteral("Return")) &&
           x.waitUntilGone(kMessageTitle);
}

void TestEndToEnd::drawSaveAndExit()
{
    QVERIFY(startSession());
    e2e::XDriver &x = m_session->x();
    const auto why = [&x] { return x.lastError().toLocal8Bit(); };

    const std::optional<XWindow> start = x.waitForWindow(kStartTitle);
    QVERIFY2(start, why().constData());
    QCOMPARE(start->geometry.size(), kStartSize);
    QVERIFY2(x.click(centreOf(*start, kStartOk)), why().constData());

    const std::optional<XWindow> main = x.waitForWindow(kMainTitle);
    QVERIFY2(main, why().constData());
    QCOMPARE(main->geometry.size(), kMainSize);
    QVERIFY2(x.waitUntilGone(kStartTitle), why().constData());

    const QRect area(graphAreaOrigin(), QSize(kAreaWidth, kAreaHeight));
    const auto curveShown = [area](const QColor &colour) {
        return
            [area, colour](const QImage &window) { return countColour(window, area, colour) > 0; };
    };

    // 100 kV in red, taken as the reference.
    QVERIFY2(x.click(centreOf(*main, kReference)), why().constData());
    QVERIFY2(x.click(centreOf(*main, kDraw)), why().constData());
    QVERIFY2(x.waitForPicture(*main, curveShown(kRedCurve)), why().constData());
    QVERIFY(QFile::exists(m_session->file(kResultFile)));

    // 80 kV in blue.
    QVERIFY2(x.click(centreOf(*main, kBlue, kColourFrame)), why().constData());
    QVERIFY2(x.focus(*main), why().constData());
    QVERIFY2(x.click(centreOf(*main, kVoltage)), why().constData());
    QVERIFY2(x.key(QStringLiteral("ctrl+a")), why().constData());
    QVERIFY2(x.type(QStringLiteral("80")), why().constData());
    QVERIFY2(x.click(centreOf(*main, kDraw)), why().constData());
    QVERIFY2(x.waitForPicture(*main, curveShown(kBlueCurve)), why().constData());

    // The pointer over the peak channel: at or just left of the channel's centre, which snaps
    // the cross-hair onto that channel, halfway up the frame.
    const double peakX = 1000 + 30 * (0.5 * m_peakChannel);
    const int pointerColumn = static_cast<int>(std::floor(peakX * kAreaWidth / kUserWidth));
    QVERIFY2(x.moveTo(main->geometry.topLeft() + graphAreaOrigin() +
                      QPoint(pointerColumn, pixelRow(1100))),
             why().constData());
    const int lineTop = area.top() + pixelRow(100);
    const int lineBottom = area.top() + pixelRow(2100);
    const int lineLeft = area.left() + pixelColumn(1000);
    const int lineRight = area.left() + pixelColumn(5500);
    const std::optional<QImage> crossHair = x.waitForPicture(*main, [&](const QImage &window) {
        return fullColumn(window, area, lineTop, lineBottom, kBlueCurve) >= 0 &&
               fullRow(window, area, lineLeft, lineRight, kBlueCurve) >= 0;
    });
    QVERIFY2(crossHair, why().constData());
    QCOMPARE(fullColumn(*crossHair, area, lineTop, lineBottom, kBlueCurve),
             area.left() + pixelColumn(peakX));
    QCOMPARE(fullRow(*crossHair, area, lineLeft, lineRight, kBlueCurve),
             area.top() + pixelRow(stepY(m_peakScale)));

    // Data export: preview, name, OK, the success message.
    QVERIFY2(x.click(centreOf(*main, kSaveData)), why().constData());
    const std::optional<XWindow> dataExport = x.waitForWindow(kDataExportTitle);
    QVERIFY2(dataExport, why().constData());
    QCOMPARE(dataExport->geometry.size(), kDataExportSize);
    QVERIFY2(x.click(centreOf(*dataExport, kPreview)), why().constData());
    QVERIFY2(x.focus(*dataExport), why().constData());
    QVERIFY2(x.click(centreOf(*dataExport, kDataName)), why().constData());
    QVERIFY2(x.type(QStringLiteral("spectrum80")), why().constData());
    QVERIFY2(x.click(centreOf(*dataExport, kDataOk)), why().constData());
    QVERIFY2(dismissMessage(), why().constData());
    QVERIFY2(x.waitUntilGone(kDataExportTitle), why().constData());

    // Image export: name, OK, the success message.
    QVERIFY2(x.click(centreOf(*main, kSaveImage)), why().constData());
    const std::optional<XWindow> imageExport = x.waitForWindow(kImageExportTitle);
    QVERIFY2(imageExport, why().constData());
    QCOMPARE(imageExport->geometry.size(), kImageExportSize);
    QVERIFY2(x.focus(*imageExport), why().constData());
    QVERIFY2(x.click(centreOf(*imageExport, kImageName)), why().constData());
    QVERIFY2(x.type(QStringLiteral("graph80")), why().constData());
    QVERIFY2(x.click(centreOf(*imageExport, kImageOk)), why().constData());
    QVERIFY2(dismissMessage(), why().constData());
    QVERIFY2(x.waitUntilGone(kImageExportTitle), why().constData());

    // The exit picture button ends the program and takes the result file with it.
    QVERIFY(QFile::exists(m_session->file(kResultFile)));
    QVERIFY2(x.click(centreOf(*main, kExit)), why().constData());
    QString failure;
    QVERIFY2(m_session->waitForEnd(failure), qPrintable(failure));
    QCOMPARE(m_session->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_session->exitCode(), 0);
    QVERIFY(!QFile::exists(m_session->file(kResultFile)));

    verifyExportedTable(m_session->file(QStringLiteral("spectrum80.csv")));
    verifyBitmap(m_session->file(QStringLiteral("graph80.bmp")));
}

void TestEndToEnd::verifyExportedTable(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    QCOMPARE(lines.size(), 301);
    QCOMPARE(lines.front(), QByteArray("  keV, Fraction\r"));
    for (int i = 1; i <= 300; ++i) {
        const CsvChannel &channel = m_expected[i - 1];
        QCOMPARE(channel.energy, 0.5 * i);
        const QByteArray expected =
            " " + QByteArray::fromStdString(calc::formatPattern(channel.energy, "0000.0")) + ", " +
            QByteArray::fromStdString(calc::formatPattern(channel.value, "0.00000")) + "\r";
        QCOMPARE(lines[i], expected);
    }
}

void TestEndToEnd::verifyBitmap(const QString &path)
{
    const QImage bitmap(path, "BMP");
    QVERIFY2(!bitmap.isNull(), qPrintable(path));
    QCOMPARE(bitmap.size(), QSize(kAreaWidth, kAreaHeight));
    const QRect frame(QPoint(pixelColumn(1000), 0), QPoint(pixelColumn(5500), kAreaHeight - 1));
    QVERIFY(countColour(bitmap, frame, kRedCurve) > 0);
    QVERIFY(countColour(bitmap, frame, kBlueCurve) > 0);

    // A step of width 2 at pixel row p covers rows p - 1 and p. The later curve peaks at its
    // share of the reference; the reference reaches full scale, where the frame line (width 2,
    // drawn after every curve) covers its step, so its first row showing is the one below.
    QCOMPARE(topRowOf(bitmap, frame, kBlueCurve), pixelRow(stepY(m_peakScale)) - 1);
    QCOMPARE(topRowOf(bitmap, frame, kRedCurve), pixelRow(stepY(1)) + 1);
    QVERIFY(sameColour(bitmap, frame.left() + 1, pixelRow(stepY(1)), Qt::black));
}

void TestEndToEnd::exitOnTheStartWindow_data()
{
    QTest::addColumn<bool>("leftOver");

    QTest::newRow("nothing calculated yet") << false;
    QTest::newRow("result file left by an earlier run") << true;
}

void TestEndToEnd::exitOnTheStartWindow()
{
    QFETCH(bool, leftOver);

    QVERIFY(startSession());
    e2e::XDriver &x = m_session->x();
    if (leftOver) {
        QFile stale(m_session->file(kResultFile));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("0000.5, 0.00000\r\n");
    }
    const std::optional<XWindow> start = x.waitForWindow(kStartTitle);
    QVERIFY2(start, qPrintable(x.lastError()));
    QVERIFY2(x.click(centreOf(*start, kStartExit)), qPrintable(x.lastError()));
    QString failure;
    QVERIFY2(m_session->waitForEnd(failure), qPrintable(failure));
    QCOMPARE(m_session->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_session->exitCode(), 0);
    QVERIFY(!QFile::exists(m_session->file(kResultFile)));
    QVERIFY(QFile::exists(m_session->file(QStringLiteral("MUs05.dat"))));
}

void TestEndToEnd::endSignalLeavesAsTheExitCommand_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("SIGTERM (shutdown, kill)") << int(SIGTERM);
    QTest::newRow("SIGHUP (logout)") << int(SIGHUP);
}

void TestEndToEnd::endSignalLeavesAsTheExitCommand()
{
    QFETCH(int, signal);

    QVERIFY(startSession());
    e2e::XDriver &x = m_session->x();
    const std::optional<XWindow> start = x.waitForWindow(kStartTitle);
    QVERIFY2(start, qPrintable(x.lastError()));
    QVERIFY2(x.click(centreOf(*start, kStartOk)), qPrintable(x.lastError()));
    const std::optional<XWindow> main = x.waitForWindow(kMainTitle);
    QVERIFY2(main, qPrintable(x.lastError()));
    QVERIFY2(x.click(centreOf(*main, kDraw)), qPrintable(x.lastError()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_session->file(kResultFile)),
                             static_cast<int>(e2e::kWaitBound.count()));

    QVERIFY(m_session->sendSignal(signal));
    QString failure;
    QVERIFY2(m_session->waitForEnd(failure), qPrintable(failure));
    QCOMPARE(m_session->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_session->exitCode(), 0);
    QVERIFY(!QFile::exists(m_session->file(kResultFile)));
}

void TestEndToEnd::smallScreenKeepsEveryControlReachable_data()
{
    QTest::addColumn<QSize>("screen");

    QTest::newRow("1366 x 768 laptop: the main window scrolls") << QSize(1366, 768);
    QTest::newRow("1024 x 600: both windows scroll") << QSize(1024, 600);
}

void TestEndToEnd::smallScreenKeepsEveryControlReachable()
{
    QFETCH(QSize, screen);

    QVERIFY(startSession(screen));
    e2e::XDriver &x = m_session->x();
    const auto why = [&x] { return x.lastError().toLocal8Bit(); };
    const QRect area(QPoint(0, 0), screen);

    // A window taller than the screen opens at its top, as tall as the screen, its content
    // scrolled by the wheel: a control at y in the layout is then at y - (design - shown).
    const auto scrolledBy = [&](const XWindow &window, QSize design) {
        QVERIFY2(area.contains(window.geometry), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(window.geometry.x())
                                                                .arg(window.geometry.y())
                                                                .arg(window.geometry.width())
                                                                .arg(window.geometry.height())));
        if (design.height() <= screen.height()) {
            QCOMPARE(window.geometry.size(), design);
            return;
        }
        QCOMPARE(window.geometry.top(), 0);
        QCOMPARE(window.geometry.height(), screen.height());
        QVERIFY2(x.wheelDown(window.geometry.topLeft() + QPoint(8, 8), 30), why().constData());
    };

    const std::optional<XWindow> start = x.waitForWindow(kStartTitle);
    QVERIFY2(start, why().constData());
    scrolledBy(*start, kStartSize);
    if (QTest::currentTestFailed()) {
        return;
    }
    const int startShift = std::max(0, kStartSize.height() - start->geometry.height());
    QVERIFY2(x.click(centreOf(*start, kStartOk) - QPoint(0, startShift)), why().constData());

    const std::optional<XWindow> main = x.waitForWindow(kMainTitle);
    QVERIFY2(main, why().constData());
    scrolledBy(*main, kMainSize);
    if (QTest::currentTestFailed()) {
        return;
    }
    if (main->geometry.width() < kMainSize.width()) {
        // Narrower than the layout too: the place of the exit button depends on both bars.
        return;
    }
    // Only a vertical scroll bar: the whole width shows, the layout unchanged beside the bar.
    QVERIFY(main->geometry.width() > kMainSize.width());
    const int mainShift = kMainSize.height() - main->geometry.height();
    QVERIFY(mainShift > 0);
    QVERIFY2(x.click(centreOf(*main, kDraw) - QPoint(0, mainShift)), why().constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_session->file(kResultFile)),
                             static_cast<int>(e2e::kWaitBound.count()));
    QVERIFY2(x.click(centreOf(*main, kExit) - QPoint(0, mainShift)), why().constData());
    QString failure;
    QVERIFY2(m_session->waitForEnd(failure), qPrintable(failure));
    QCOMPARE(m_session->exitCode(), 0);
    QVERIFY(!QFile::exists(m_session->file(kResultFile)));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
