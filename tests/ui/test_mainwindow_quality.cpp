/*
 * Tests the quality strip under the main window's graph: the conditions label, the figures label,
 * the colour swatch and the tooltip with extra figures. After each draw the strip must show the
 * newest curve, and its figures are checked against the library run directly on the same request
 * with its own tables. A refused draw must leave the strip alone, while reset and a reopened
 * window clear it. The layout tests check that the widest figures fit, that long conditions are
 * elided with the full text kept in the tooltip, and that the strip sits below the window's
 * original controls. A data-driven test pins the rounding and the dash placeholders of the two
 * formatting functions.
 */
#include <memory>

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "beamquality.h"
#include "calcstate.h"
#include "calculation.h"
#include "materialfile.h"
#include "qualitystrip.h"
#include "windowfixture.h"

using testsupport::click;
using testsupport::typeInto;

namespace {

/// The original client area: every control of the window before the strip was added lies in it.
const QRect kOriginalArea(0, 0, 1169, 743);

/// The strip's figures for the spectrum of `request`, computed by the library directly.
QString libraryFigures(const calc::Request &request)
{
    // Tables are loaded for the request's channel width and passed both to the spectrum and to the
    // beam-quality step, the same way for both, so only the window's own handling can make the
    // texts differ.
    const calc::Tables tables = calc::loadTables(request.width, {});
    return ui::qualityFigures(calc::beamQuality(calc::computeSpectrum(request, tables), tables));
}

} // namespace

class TestMainWindowQuality final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsShowTheirFigures();
    void newestCurveWithItsConditions();
    void refusedDrawLeavesItResetClearsIt();
    void reopenedWindowStartsEmpty();
    void largestFiguresFit_data();
    void largestFiguresFit();
    void longConditionsAreElided();
    void existingControlsKeepTheirPlace();
    void figureTexts_data();
    void figureTexts();

private:
    template <class T> T *at(const char *name) const { return testsupport::child<T>(m_main, name); }

    void draw() { click(at<QPushButton>("Command1")); }

    QString conditionsText() const { return at<QLabel>("QualityConditions")->text(); }

    QString figuresText() const { return at<QLabel>("QualityFigures")->text(); }

    // Reads the swatch's Window palette role, which is the colour the newest curve was drawn in.
    QColor swatchColour() const
    {
        return at<QFrame>("QualitySwatch")->palette().color(QPalette::Window);
    }

    std::unique_ptr<testsupport::Session> m_session;
    ui::MainWindow *m_main = nullptr;
};

void TestMainWindowQuality::initTestCase()
{
    testsupport::setUpApplication();
}

void TestMainWindowQuality::init()
{
    m_session = std::make_unique<testsupport::Session>();
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TestMainWindowQuality::cleanup()
{
    m_main = nullptr;
    m_session.reset();
}

void TestMainWindowQuality::defaultsShowTheirFigures()
{
    // Before any draw the strip is empty and the swatch is hidden.
    QVERIFY(figuresText().isEmpty());
    QVERIFY(!at<QFrame>("QualitySwatch")->isVisible());

    draw();

    // 100 kV, 12 degrees, 2.5 mm Al, constant potential, 0.5 keV with the shipped tables.
    QCOMPARE(conditionsText(), QStringLiteral("100 kV 12° 定電圧 Al 2.5 mm"));
    QCOMPARE(figuresText(), QStringLiteral("第1半価層 3.27 mmAl　第2半価層 5.11 mmAl　均等度 0.64　"
                                           "平均エネルギー 48.1 keV　実効エネルギー 34.7 keV"));
    // Comparing with a default Request shows that the window's starting inputs match the library's
    // default request.
    QCOMPARE(figuresText(), libraryFigures(calc::Request{}));
    QVERIFY(at<QFrame>("QualitySwatch")->isVisible());
    QCOMPARE(swatchColour(), QColor(255, 0, 0));
    const QString tip = at<QWidget>("QualityStrip")->toolTip();
    QVERIFY2(
        tip.contains(QStringLiteral("銅の第1半価層 0.116 mmCu　第2半価層 0.228 mmCu　均等度 0.51")),
        qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("空気カーマ平均エネルギー 40.8 keV")), qPrintable(tip));
    // The tooltip starts with the conditions line and then gives the copper layers and the
    // air-kerma mean energy, which the strip's main line does not show.
    QVERIFY(tip.startsWith(conditionsText()));
}

void TestMainWindowQuality::newestCurveWithItsConditions()
{
    draw();
    const QString first = figuresText();

    // A blue curve at 80 kV, three-phase, added aluminium and copper and a tin filter, shown as
    // exposure: the strip follows the newest curve; the quantity changes no figure.
    click(at<QPushButton>("Command3"));
    click(at<QRadioButton>("Option2"));
    click(at<QRadioButton>("Option8"));
    click(at<QRadioButton>("Option11"));
    typeInto(at<QLineEdit>("Text1"), QStringLiteral("80"));
    typeInto(at<QLineEdit>("Text3"), QStringLiteral("2"));
    typeInto(at<QLineEdit>("Text4"), QStringLiteral("0.1"));
    // QFile::copy does not overwrite, so this needs a working folder without Sn.ele; the material
    // is then read from that relative path.
    QVERIFY(QFile::copy(QStringLiteral(KESTRANE_DATA_DIR "/Sn.ele"), QStringLiteral("Sn.ele")));
    const calc::MaterialFile tin = calc::readMaterialFile("Sn.ele");
    m_main->addMaterialFilter(tin, 0.05);
    QCOMPARE(ui::programState().ExtraFilterCount, 1);
    draw();

    QCOMPARE(conditionsText(),
             QStringLiteral("80 kV 12° 三相12ピーク Al 2.5 mm + Al 2 mm + Cu 0.1 mm + %1 0.05 mm")
                 .arg(QString::fromStdString(tin.title)));
    QCOMPARE(swatchColour(), QColor(0, 0, 255));
    // The quantity is not part of the Request built below, so matching figures show that the shown
    // quantity does not change them.
    QCOMPARE(ui::programState().QuantityMode, calc::Quantity::Exposure);
    calc::Request request;
    request.kv = 80;
    // The waveform is taken from the program state, which the three-phase option set, rather than
    // named here.
    request.waveform = ui::programState().RectifierMode;
    request.addedAlMm = 2;
    request.addedCuMm = 0.1;
    request.filters = {{tin, 0.05, calc::ChannelWidth::Medium}};
    QCOMPARE(figuresText(), libraryFigures(request));
    QVERIFY(figuresText() != first);
    QVERIFY(!figuresText().contains(QStringLiteral("—")));
}

void TestMainWindowQuality::refusedDrawLeavesItResetClearsIt()
{
    draw();
    const QString conditions = conditionsText();
    const QString figures = figuresText();
    const QString tip = at<QWidget>("QualityStrip")->toolTip();

    typeInto(at<QLineEdit>("Text1"), QStringLiteral("60"));
    // Text5 set to 0 makes the draw refused with one warning; the strip must keep the previous
    // curve's text, tooltip and swatch.
    typeInto(at<QLineEdit>("Text5"), QStringLiteral("0"));
    draw();
    QCOMPARE(m_session->messages.warnings().size(), 1);
    QCOMPARE(conditionsText(), conditions);
    QCOMPARE(figuresText(), figures);
    QCOMPARE(at<QWidget>("QualityStrip")->toolTip(), tip);
    QVERIFY(at<QFrame>("QualitySwatch")->isVisible());

    click(at<QPushButton>("Command3"));
    QVERIFY(conditionsText().isEmpty());
    QVERIFY(figuresText().isEmpty());
    QVERIFY(at<QWidget>("QualityStrip")->toolTip().isEmpty());
    QVERIFY(!at<QFrame>("QualitySwatch")->isVisible());
}

void TestMainWindowQuality::reopenedWindowStartsEmpty()
{
    draw();
    QVERIFY(!figuresText().isEmpty());
    QPointer<ui::MainWindow> old = m_main;
    m_main->close();
    // Deferred deletions are flushed so that the closed window is really destroyed before a new
    // one opens; the QPointer proves it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());

    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QVERIFY(conditionsText().isEmpty());
    QVERIFY(figuresText().isEmpty());
    QVERIFY(!at<QFrame>("QualitySwatch")->isVisible());
}

void TestMainWindowQuality::largestFiguresFit_data()
{
    QTest::addColumn<QString>("kv");
    QTest::addColumn<QString>("alMm");
    QTest::addColumn<QString>("cuMm");

    // Each row gives kV, added Al and added Cu as typed text; both rows use 150 kV and 1 mm Cu to
    // push the half-value layers to two integer digits, the widest the strip has to hold.
    QTest::newRow("150 kV, 1 mm Cu") << "150"
                                     << "0"
                                     << "1";
    QTest::newRow("150 kV, 10 mm Al, 1 mm Cu, three-phase") << "150"
                                                            << "10"
                                                            << "1";
}

void TestMainWindowQuality::largestFiguresFit()
{
    QFETCH(QString, kv);
    QFETCH(QString, alMm);
    QFETCH(QString, cuMm);
    click(at<QRadioButton>("Option8"));
    typeInto(at<QLineEdit>("Text1"), kv);
    typeInto(at<QLineEdit>("Text3"), alMm);
    typeInto(at<QLineEdit>("Text4"), cuMm);
    draw();

    // HVL1 above 10 mm Al: two digits before the point in both layers.
    QVERIFY2(figuresText().contains(QRegularExpression(QStringLiteral(
                 "^第1半価層 \\d\\d\\.\\d\\d mmAl　第2半価層 \\d\\d\\.\\d\\d mmAl"))),
             qPrintable(figuresText()));
    const QWidget *strip = at<QWidget>("QualityStrip");
    // For both labels, the text must fit the width and the line height must fit the height of the
    // content rectangle, and the label must lie inside the strip.
    for (const char *name : {"QualityConditions", "QualityFigures"}) {
        const QLabel *label = at<QLabel>(name);
        const QRect area = label->contentsRect();
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= area.width(), name);
        QVERIFY2(label->fontMetrics().height() <= area.height(), name);
        QVERIFY2(strip->rect().contains(label->geometry()), name);
    }
    // Nothing elided either.
    QCOMPARE(conditionsText(), qobject_cast<const ui::QualityStrip *>(strip)->conditions());
    QVERIFY(m_main->rect().contains(strip->geometry()));
}

void TestMainWindowQuality::longConditionsAreElided()
{
    QVERIFY(QFile::copy(QStringLiteral(KESTRANE_DATA_DIR "/Sn.ele"), QStringLiteral("Sn.ele")));
    const calc::MaterialFile tin = calc::readMaterialFile("Sn.ele");
    calc::MaterialFile named = tin;
    const QString longTitle = QStringLiteral("とても長い名前の材料フィルター %1 (Sn)");
    // Each added filter must raise the count by one, so all three long titles reach the
    // conditions.
    for (int k = 1; k <= 3; ++k) {
        named.title = longTitle.arg(k).toStdString();
        m_main->addMaterialFilter(named, 0.01);
        QCOMPARE(ui::programState().ExtraFilterCount, k);
    }
    draw();

    const auto *strip = qobject_cast<const ui::QualityStrip *>(at<QWidget>("QualityStrip"));
    QVERIFY(strip->conditions().endsWith(longTitle.arg(3) + QStringLiteral(" 0.01 mm")));
    const QLabel *label = at<QLabel>("QualityConditions");
    QVERIFY2(conditionsText().endsWith(QStringLiteral("…")), qPrintable(conditionsText()));
    // chopped(1) removes the ellipsis; what is left must be a prefix of the full conditions, so
    // elision only cuts the end.
    QVERIFY(strip->conditions().startsWith(conditionsText().chopped(1)));
    QVERIFY(label->fontMetrics().horizontalAdvance(conditionsText()) <=
            label->contentsRect().width());
    // The full conditions stay available as the tooltip's first line.
    QVERIFY(strip->toolTip().startsWith(strip->conditions() + QLatin1Char('\n')));
}

void TestMainWindowQuality::existingControlsKeepTheirPlace()
{
    const QWidget *strip = at<QWidget>("QualityStrip");
    QCOMPARE(m_main->size(), QSize(1169, 805));
    QVERIFY(strip->geometry().top() > kOriginalArea.bottom());
    // bottom() is the strip's last row, so bottom() + 1 is the first row below it; for the
    // 805-pixel window this leaves a 14-pixel margin, putting bottom() at 790.
    QCOMPARE(strip->geometry().bottom() + 1 + 14, m_main->height());
    int controls = 0;
    for (const QWidget *child : m_main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Top-level children such as dialogs are skipped because their geometry is not in the
        // window's coordinates.
        if (child == strip || child->isWindow()) {
            continue;
        }
        ++controls;
        QVERIFY2(kOriginalArea.contains(child->geometry()), qPrintable(child->objectName()));
    }
    QVERIFY(controls > 20);
}

void TestMainWindowQuality::figureTexts_data()
{
    // The flags choose whether a quality exists at all, whether the second layers and
    // homogeneities are set, and whether the effective energy is set; the strings are the expected
    // main line and tooltip details.
    QTest::addColumn<bool>("computed");
    QTest::addColumn<bool>("layersDefined");
    QTest::addColumn<bool>("effectiveDefined");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("details");

    // 9.9951 shows as 10.00, 0.999 as 1.00, 0.9996 Cu as 1.000, 99.95 as 100.0 and 149.96 as
    // 150.0, each rounded up at its own number of decimals; 0.05 keV shows as 0.1.
    QTest::newRow("every figure")
        << true << true << true
        << "第1半価層 10.00 mmAl　第2半価層 0.13 mmAl　均等度 1.00　平均エネルギー 100.0 keV　"
           "実効エネルギー 0.1 keV"
        << "銅の第1半価層 0.054 mmCu　第2半価層 1.000 mmCu　均等度 0.10\n"
           "空気カーマ平均エネルギー 150.0 keV";
    // Unset second layers give a dash for both the layer and its homogeneity, in aluminium and in
    // copper alike, while the first layers and the mean energies still show.
    QTest::newRow("no second layer, no effective energy")
        << true << false << false
        << "第1半価層 10.00 mmAl　第2半価層 —　均等度 —　平均エネルギー 100.0 keV　実効エネルギー —"
        << "銅の第1半価層 0.054 mmCu　第2半価層 —　均等度 —\n空気カーマ平均エネルギー 150.0 keV";
    QTest::newRow("no beam quality")
        << false << false << false
        << "第1半価層 —　第2半価層 —　均等度 —　平均エネルギー —　実効エネルギー —"
        << "銅の第1半価層 —　第2半価層 —　均等度 —\n空気カーマ平均エネルギー —";
}

void TestMainWindowQuality::figureTexts()
{
    QFETCH(bool, computed);
    QFETCH(bool, layersDefined);
    QFETCH(bool, effectiveDefined);
    QFETCH(QString, figures);
    QFETCH(QString, details);
    // Rounded on the exact double, halves away from zero: 0.125 is a half and rounds up, the
    // double nearest 0.0545 lies below its half and rounds down.
    calc::BeamQuality q;
    q.hvl1AlMm = 9.9951;
    q.hvl1CuMm = 0.0545;
    q.meanEnergyKeV = 99.95;
    q.kermaMeanEnergyKeV = 149.96;
    if (layersDefined) {
        q.hvl2AlMm = 0.125;
        q.homogeneityAl = 0.999;
        q.hvl2CuMm = 0.9996;
        q.homogeneityCu = 0.1;
    }
    if (effectiveDefined) {
        q.effectiveEnergyKeV = 0.05;
    }
    // An empty optional stands for a curve with no beam quality; then every figure in both strings
    // is a dash.
    const std::optional<calc::BeamQuality> quality =
        computed ? std::optional<calc::BeamQuality>(q) : std::nullopt;
    QCOMPARE(ui::qualityFigures(quality), figures);
    QCOMPARE(ui::qualityDetails(quality), details);
}

QTEST_MAIN(TestMainWindowQuality)
#include "programstate.h"
#include "test_mainwindow_quality.moc"
