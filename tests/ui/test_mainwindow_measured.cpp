/*
 * Checks that dropping a measured spectrum file on the main window's graph overlays it as a new
 * curve and fills the quality strip, by feeding synthetic drag-and-drop and context-menu events to
 * the graph. Each test gets a new session from init, with the main window opened by OK and a
 * synthetic spectrum written into the session folder. The strip's figures are checked against the
 * library's own reading of the same file. The tests also check the curve's colour, the options
 * that are locked, the refusal of a bad file, reset, and the graph menu item.
 */
#include <cmath>
#include <memory>
#include <string>

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "attenuationtable.h"
#include "beamquality.h"
#include "calculation.h"
#include "measuredspectrum.h"
#include "qualitystrip.h"
#include "spectrumgrid.h"
#include "windowfixture.h"

using testsupport::click;

namespace {

/// A made-up Amptek file: 400 channels of 0.25 keV, a hump of counts around 40 keV.
std::string madeUpMca()
{
    // Taken as channel and energy pairs, the two calibration points give (90 − 10) / (360 − 40) =
    // 0.25 keV per channel, so channel 160 lies at 10 + 120 × 0.25 = 40 keV.
    std::string text = "<<PMCA SPECTRUM>>\r\nLIVE_TIME - 100\r\n<<CALIBRATION>>\r\n"
                       "LABEL - keV\r\n40 10\r\n360 90\r\n<<DATA>>\r\n";
    // Counts follow a Gaussian-shaped hump centred on channel 160, peaking at 500 there and about
    // 184 at channel 220; lround makes each count a whole number, and far from the centre the
    // counts round to 0 (channel 0 gives about 0.4).
    for (int ch = 0; ch < 400; ++ch) {
        text +=
            std::to_string(std::lround(500 * std::exp(-std::pow((ch - 160) / 60.0, 2)))) + "\r\n";
    }
    return text + "<<END>>\r\n";
}

/// The strip's figures for the file, computed by the library directly on the 0.5 keV grid.
QString libraryFigures(const QString &file)
{
    // Reads the file, rebins it onto the Medium channel width and formats the result with the
    // strip's own formatter, so the window's text can be compared with the library's result
    // independently of the window.
    const auto spectrum = calc::readMeasuredSpectrum(file.toStdString());
    const auto table =
        calc::readAttenuationTable(calc::attenuationTablePath(calc::ChannelWidth::Medium, {}),
                                   calc::tableLayout(calc::ChannelWidth::Medium));
    return ui::qualityFigures(
        calc::gridBeamQuality(calc::rebin(spectrum, calc::ChannelWidth::Medium), table));
}

/// Pixels of the image in `colour`.
int pixelsIn(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact colour matches are counted, so anti-aliased edge pixels in mixed shades
            // are left out.
            count += image.pixelColor(x, y) == colour;
        }
    }
    return count;
}

} // namespace

class TestMainWindowMeasured final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void droppedFileIsLaidOver();
    void overComputedCurveInChosenColour();
    void unreadableFileIsRefused();
    void resetClearsIt();
    void graphMenuOffersIt();
    void curveListHoldsIt();

private:
    // Fetches the named child of the main window as T, for the object names the window uses.
    template <class T> T *at(const char *name) const { return testsupport::child<T>(m_main, name); }

    widgets::GraphView *graph() const { return at<widgets::GraphView>("Picture3"); }

    /// Drags `file` onto the middle of the graph and drops it there, as a file manager does.
    bool drop(const QString &file)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        const QPointF where = graph()->rect().center();
        QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(graph(), &enter);
        // A drop is sent only after the enter event is accepted, as it would be for a real drag; a
        // refused enter makes the helper return false without dropping. The mime data lives on the
        // stack for both events.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(graph(), &dropped);
        // The result is whether the drop itself was accepted, not whether the file could be read.
        return dropped.isAccepted();
    }

    QString conditionsText() const { return at<QLabel>("QualityConditions")->text(); }

    QString figuresText() const { return at<QLabel>("QualityFigures")->text(); }

    std::unique_ptr<testsupport::Session> m_session;
    // Not owned here: it comes from the session and is valid only while m_session lives.
    ui::MainWindow *m_main = nullptr;
    QString m_file;
};

void TestMainWindowMeasured::initTestCase()
{
    testsupport::setUpApplication();
}

void TestMainWindowMeasured::init()
{
    m_session = std::make_unique<testsupport::Session>();
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    // The spectrum is rewritten for each test because each test has its own session folder.
    m_file = m_session->folder.path(QStringLiteral("tube.mca"));
    testsupport::writeText(m_file.toStdString(), madeUpMca());
}

void TestMainWindowMeasured::cleanup()
{
    // Cleared before the session is dropped, so that no test sees a pointer from an earlier
    // session.
    m_main = nullptr;
    m_session.reset();
}

void TestMainWindowMeasured::droppedFileIsLaidOver()
{
    const QImage before = graph()->image();
    QVERIFY(drop(m_file));

    QCOMPARE(conditionsText(), QStringLiteral("測定スペクトル tube.mca"));
    QCOMPARE(figuresText(), libraryFigures(m_file));
    // A dash would stand for a figure that could not be computed, so every figure must be defined
    // for this spectrum.
    QVERIFY2(!figuresText().contains(QStringLiteral("—")), qPrintable(figuresText()));
    // A thin red staircase: red pixels where there were none, the options of the shown quantity
    // and width locked until reset.
    QCOMPARE(pixelsIn(before, QColor(255, 0, 0)), 0);
    QVERIFY(pixelsIn(graph()->image(), QColor(255, 0, 0)) > 300);
    // While a measured curve is shown, these two options stay disabled until reset, and Command8
    // becomes enabled.
    QVERIFY(!at<QRadioButton>("Option10")->isEnabled());
    QVERIFY(!at<QRadioButton>("Option16")->isEnabled());
    QVERIFY(at<QPushButton>("Command8")->isEnabled());
    QVERIFY(m_session->messages.warnings().isEmpty());
}

void TestMainWindowMeasured::overComputedCurveInChosenColour()
{
    click(at<QPushButton>("Command1"));
    const int red = pixelsIn(graph()->image(), QColor(255, 0, 0));
    click(at<QRadioButton>("Option2"));
    QVERIFY(drop(m_file));
    // The overlay may cover part of the red computed curve, so the red count can only stay the
    // same or drop.
    QCOMPARE(pixelsIn(graph()->image(), QColor(255, 0, 0)) <= red, true);
    QVERIFY(pixelsIn(graph()->image(), QColor(0, 0, 255)) > 300);
    QCOMPARE(conditionsText(), QStringLiteral("測定スペクトル tube.mca"));
    QCOMPARE(at<QFrame>("QualitySwatch")->palette().color(QPalette::Window), QColor(0, 0, 255));
}

void TestMainWindowMeasured::unreadableFileIsRefused()
{
    const QString bad = m_session->folder.path(QStringLiteral("bad.txt"));
    testsupport::writeText(bad.toStdString(), "E,counts\n1,5\n1,6\n");
    const QImage before = graph()->image();
    // The drop is still accepted; the refusal appears as exactly one warning, and the graph and
    // strip are left as they were.
    QVERIFY(drop(bad));
    QCOMPARE(m_session->messages.warnings().size(), 1);
    const QString message = m_session->messages.warnings().first();
    QVERIFY2(message.startsWith(QStringLiteral("測定スペクトル bad.txt を読み込めません。")),
             qPrintable(message));
    // The line and what is wrong there, in the window's language.
    QVERIFY2(
        message.contains(QStringLiteral("（3 行目: エネルギー 1 が前の行のエネルギー以下です）")),
        qPrintable(message));
    QCOMPARE(graph()->image(), before);
    QVERIFY(conditionsText().isEmpty());
    QVERIFY(at<QRadioButton>("Option10")->isEnabled());
}

void TestMainWindowMeasured::resetClearsIt()
{
    // Reset first so that the baseline image is the empty graph, which a second reset must restore
    // exactly.
    click(at<QPushButton>("Command3"));
    const QImage empty = graph()->image();
    QVERIFY(drop(m_file));
    QVERIFY(graph()->image() != empty);
    click(at<QPushButton>("Command3"));
    QCOMPARE(graph()->image(), empty);
    QVERIFY(conditionsText().isEmpty());
    QVERIFY(at<QRadioButton>("Option10")->isEnabled());
}

void TestMainWindowMeasured::graphMenuOffersIt()
{
    // A right click on the graph (the context-menu event the window system makes of it) opens
    // the graph's menu with the item.
    const QPoint where(300, 200);
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, graph()->mapToGlobal(where));
    QApplication::sendEvent(graph(), &event);
    auto *menu = m_main->findChild<QMenu *>(QStringLiteral("GraphMenu"));
    QVERIFY(menu != nullptr);
    auto *item = menu->findChild<QAction *>(QStringLiteral("OverlayMeasured"));
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QStringLiteral("測定スペクトルを重ねる…"));
    // Closed so that the popup does not stay open into later tests.
    menu->close();
}

void TestMainWindowMeasured::curveListHoldsIt()
{
    click(at<QPushButton>("Command1"));
    // The colour is picked after the computed curve is drawn, so only the dropped curve takes it
    // (10); the computed curve keeps the 12 it was drawn with.
    click(at<QRadioButton>("Option3"));
    QVERIFY(drop(m_file));
    const ui::CurveRecords &curves = m_main->curves();
    QCOMPARE(curves.size(), std::size_t(2));
    QCOMPARE(curves.back().conditions, QStringLiteral("測定スペクトル tube.mca"));
    QCOMPARE(curves.back().color, 10); // light green
    QCOMPARE(curves.front().color, 12);
    QCOMPARE(m_main->cursor().CurveColor, 12); // the cursor keeps reading the computed curve
}

QTEST_MAIN(TestMainWindowMeasured)
#include "test_mainwindow_measured.moc"
