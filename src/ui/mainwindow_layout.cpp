// The main window's controls: one geometry table in twips (left, top, width, height relative to
// each control's container) and the helpers that create every control from it with its caption,
// font, colours and design state.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "artwork.h"
#include "controls.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "mainwindow.h"
#include "qualitystrip.h"

namespace ui {

namespace {

// Each entry is a name, then left, top, width and height in twips. Entries for controls inside a
// frame or the graph's drawing area are relative to that container: Option10 at (120, 480) sits
// 120 twips right of Frame3's left edge, not the window's. Controls are found by name through
// at(), so a new control needs an entry here under the name its builder asks for.
constexpr widgets::TwipGeometry kLayout[] = {
    // Coloured panels behind the controls.
    {"PanelDisplay", 14760, 1080, 2415, 3015},
    {"PanelColour", 14760, 4320, 2415, 3255},
    {"PanelInterval", 240, 7920, 2295, 3015},
    {"PanelIrradiation", 2640, 7920, 10215, 3015},
    {"PanelCommand", 13080, 7920, 4095, 3015},
    // Graph area; the three labels are inside the drawing area of Picture3.
    {"Picture3", 240, 360, 13695, 7095},
    {"Label24", 840, 6600, 1680, 360},
    {"Label23", 3720, 6600, 390, 285},
    {"Label25", 4560, 6600, 1680, 360},
    {"Text6", 3000, 6960, 855, 330},
    {"Text7", 6720, 6960, 975, 330},
    // Right column.
    {"Label35", 14880, 360, 1455, 405},
    {"Label36", 14835, 345, 1455, 405},
    {"Picture2", 16560, 240, 480, 480},
    {"Label1_4", 15000, 1320, 1680, 360},
    {"Frame3", 15120, 1920, 1815, 1815},
    {"Option10", 120, 480, 1485, 255},
    {"Option11", 120, 840, 1365, 255},
    {"Option12", 120, 1200, 1455, 495},
    {"Frame1", 15120, 4440, 1695, 2895},
    {"Label14", 480, 195, 720, 360},
    {"Option1", 240, 600, 855, 255},
    {"Option4", 240, 960, 1335, 255},
    {"Option3", 240, 1320, 855, 255},
    {"Option5", 240, 1680, 1095, 255},
    {"Option2", 240, 2040, 855, 255},
    {"Option6", 240, 2400, 855, 255},
    // Energy interval panel.
    {"Label1_5", 525, 8160, 1680, 360},
    {"Frame5", 600, 8520, 1695, 1815},
    {"Option15", 120, 240, 1335, 495},
    {"Option16", 120, 720, 1455, 495},
    {"Option17", 120, 1200, 1455, 495},
    {"Label12", 600, 10440, 1575, 375},
    // Irradiation conditions panel.
    {"Label1_2", 3120, 8160, 1410, 420},
    {"Frame2", 2880, 8760, 2415, 1815},
    {"Option7", 240, 480, 1335, 255},
    {"Option8", 240, 840, 1935, 255},
    {"Option9", 240, 1200, 1695, 255},
    {"Label1_1", 6480, 8400, 1200, 360},
    {"Text1", 7920, 8280, 975, 405},
    {"Label6", 9000, 8400, 315, 285},
    {"Label1_0", 6000, 8880, 1680, 360},
    {"Text5", 7920, 8760, 975, 420},
    {"Label5", 9000, 8880, 855, 375},
    {"Label2_1", 5670, 9360, 2235, 360},
    {"Text2", 7920, 9240, 975, 390},
    {"Label7", 9000, 9360, 600, 285},
    {"Label3", 5640, 9840, 2160, 360},
    {"Text3", 7920, 9720, 975, 405},
    {"Label8", 9000, 9840, 345, 285},
    {"Label4", 6120, 10320, 1680, 360},
    {"Text4", 7920, 10200, 975, 405},
    {"Label9", 9000, 10320, 345, 285},
    {"Label10", 10440, 8520, 1920, 240},
    {"Label1_3", 10560, 8880, 1680, 240},
    {"Picture1", 9960, 9240, 2655, 975},
    {"Command4", 10200, 10320, 975, 495},
    {"Command5", 11520, 10320, 975, 495},
    // Command panel.
    {"Check1", 13560, 8040, 3135, 495},
    {"Command1", 13680, 8520, 2775, 495},
    {"Command3", 13680, 9120, 2775, 495},
    {"Command7", 13680, 9720, 2775, 495},
    {"Command8", 13680, 10320, 2775, 495},
    {"Command2", 16800, 10440, 495, 495},
    // Beam-quality strip, added below everything else: the window grows by it and no other
    // control moves.
    {"QualityStrip", 240, 11145, 16935, 720},
};

/// Client area of the window in twips.
constexpr int kClientWidth = 17535;
/// The original 11145 and the strip with the same margin below it as above.
constexpr int kClientHeight = 11145 + 720 + 210;

/// Twips per user unit of the filter list `Picture1`, across and down.
constexpr double kFilterListTwipsX = 16.500076;
// Across and down differ, so one user unit of the filter list is not square; buildIrradiation
// divides the list's inner size in twips by these two values to get its user width and height.
constexpr double kFilterListTwipsY = 16.875069;

// Every name this file passes here appears in kLayout; the lookup itself is done by geometryOf.
const widgets::TwipGeometry &at(std::string_view name)
{
    return widgets::geometryOf(kLayout, name);
}

QFont meiryo(double points)
{
    return widgets::designFont(widgets::kMeiryo, points);
}

QFont maru(double points)
{
    return widgets::designFont(widgets::kMaruGothic, points);
}

QFont times(double points, bool italic = false)
{
    return widgets::designFont(widgets::kTimes, points, false, italic);
}

/// The inner drawing area of a picture box with a 3-D border: the outer size less the border.
QSize innerPixels(const widgets::TwipGeometry &g)
{
    // Both sides lose twice widgets::GraphView::kBorder, so a GraphView built with this size,
    // border included, fills the table rectangle of the picture box.
    return g.rect().size() -
           QSize(2 * widgets::GraphView::kBorder, 2 * widgets::GraphView::kBorder);
}

} // namespace

// The client area is fixed at 17535 by 11145 + 720 + 210 = 12075 twips, converted to pixels by
// widgets::px, so the window cannot be resized.
void MainWindow::build()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("  Diagnostic X-ray Spectrum"));
    setWindowIcon(QIcon(windowIconPicture()));
    // CustomizeWindowHint drops the default title-bar buttons, so only the listed hints apply:
    // title, system menu and close, with no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(widgets::px(kClientWidth), widgets::px(kClientHeight));

    // The panels are created first because later sibling widgets are stacked above earlier ones;
    // built after the controls, the coloured panels would cover them.
    buildPanels();
    buildGraph();
    buildRightColumn();
    buildEnergyInterval();
    buildIrradiation();
    buildCommands();
    buildQualityStrip();
    buildMeasuredOverlay();
}

void MainWindow::buildPanels()
{
    widgets::addPanel(this, at("PanelDisplay"), widgets::kLightCyan);
    widgets::addPanel(this, at("PanelColour"), widgets::kLightCyan);
    widgets::addPanel(this, at("PanelInterval"), widgets::kLightYellow);
    widgets::addPanel(this, at("PanelIrradiation"), widgets::kLightCyan);
    widgets::addPanel(this, at("PanelCommand"), widgets::kLightCyan);
}

void MainWindow::buildGraph()
{
    const widgets::TwipGeometry &g = at("Picture3");
    // The view is given the inner size, so with its border its outer size matches Picture3; only
    // the position is taken from the table below.
    m_graph =
        new widgets::GraphView(innerPixels(g), graph::kGraphUserWidth, graph::kGraphUserHeight,
                               widgets::GraphView::CursorLines::Shown, this);
    m_graph->setObjectName(QString::fromLatin1(g.name));
    m_graph->move(g.rect().topLeft());
    m_graph->setFont(times(18, true));
    // Right-click, or the context-menu key once a click has put the focus on it, opens the
    // graph's menu.
    m_graph->setContextMenuPolicy(Qt::CustomContextMenu);
    m_graph->setFocusPolicy(Qt::ClickFocus);

    // These three labels are children of the drawing area, so their table coordinates count from
    // its top-left corner, not from the window.
    QWidget *area = m_graph->drawingArea();
    widgets::addLabel(area, at("Label24"), tr("光子エネルギー"), meiryo(12));
    // Label23 is only 390 twips wide; widenToText lets the whole "keV" show in the fonts in use.
    widgets::widenToText(widgets::addLabel(area, at("Label23"), QStringLiteral("keV"), times(12)));
    m_quantityCaption =
        widgets::addLabel(area, at("Label25"), tr("相対フルエンス"), meiryo(12), Qt::AlignRight);

    // Text6 and Text7 are children of the window, so their table coordinates are window
    // coordinates; showCursor fills and clears them as the cursor readout.
    m_cursorEnergy =
        widgets::addTextBox(this, at("Text6"), times(14.25), Qt::black, widgets::kLightYellow);
    m_cursorValue =
        widgets::addTextBox(this, at("Text7"), times(14.25), Qt::black, widgets::kLightYellow);
}

void MainWindow::buildRightColumn()
{
    const QFont tucker = times(18, true);
    // Label35 and Label36 have the same text and font, Label36 lying 45 twips left and 15 up;
    // created first, the yellow Label35 sits beneath the red Label36 and shows as its shadow.
    m_tuckerShadow = widgets::addLabel(this, at("Label35"), QStringLiteral("by Tucker"), tucker,
                                       Qt::AlignLeft, widgets::kYellow);
    m_tuckerCaption = widgets::addLabel(this, at("Label36"), QStringLiteral("by Tucker"), tucker,
                                        Qt::AlignLeft, widgets::kRed);

    // The picture is a plain QLabel built directly, with the table rectangle as its geometry and
    // the pixmap drawn from its top-left corner.
    auto *dog = new QLabel(this);
    dog->setObjectName(QStringLiteral("Picture2"));
    dog->setGeometry(at("Picture2").rect());
    dog->setPixmap(dogPicture());
    dog->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    dog->setToolTip(tr(" ウゥー！ "));

    widgets::addLabel(this, at("Label1_4"), tr("スペクトル表示"), meiryo(12), Qt::AlignHCenter,
                      widgets::kDarkBlue);
    QGroupBox *frame3 =
        widgets::addFrame(this, at("Frame3"), tr("グラフの縦軸"), maru(12), widgets::kLightCyan);
    // Indexes 0, 1 and 2 follow the options' order down the frame, at tops of 480, 840 and 1200
    // twips.
    m_quantityOptions[0] =
        widgets::addOption(frame3, at("Option10"), tr("フルエンス"), maru(11.25));
    m_quantityOptions[0]->setToolTip(tr("光子束スペクトル"));
    m_quantityOptions[1] = widgets::addOption(frame3, at("Option11"), tr("照射線量"), maru(12));
    m_quantityOptions[1]->setToolTip(tr("照射線量スペクトル"));
    // Option12 is built directly as a WrappingRadioButton rather than through addOption, and its
    // table height of 495 twips is nearly twice the 255 of Option10 and Option11.
    auto *option12 = new widgets::WrappingRadioButton(tr("エネルギーフルエンス"), frame3);
    option12->setObjectName(QStringLiteral("Option12"));
    option12->setGeometry(at("Option12").rect());
    option12->setFont(maru(11.25));
    option12->setToolTip(tr("エネルギー束スペクトル"));
    m_quantityOptions[2] = option12;

    QGroupBox *frame1 =
        widgets::addFrame(this, at("Frame1"), QString(), meiryo(12), widgets::kLightCyan);
    widgets::addLabel(frame1, at("Label14"), tr("描画色"), meiryo(12));
    // The colour options are created top to bottom (tops 600 to 2400 twips); plotCurve reads five
    // of them by member name, so their position in the frame does not affect the colour chosen.
    m_colour.red = widgets::addOption(frame1, at("Option1"), tr("赤"), meiryo(12), widgets::kRed);
    m_colour.magenta =
        widgets::addOption(frame1, at("Option4"), tr("マゼンタ"), meiryo(12), widgets::kMagenta);
    m_colour.green =
        widgets::addOption(frame1, at("Option3"), tr("緑"), meiryo(12), widgets::kGreen);
    m_colour.cyan =
        widgets::addOption(frame1, at("Option5"), tr("シアン"), meiryo(12), widgets::kCyan);
    m_colour.blue = widgets::addOption(frame1, at("Option2"), tr("青"), meiryo(12), widgets::kBlue);
    m_colour.black = widgets::addOption(frame1, at("Option6"), tr("黒"), meiryo(12), Qt::black);
    // Red starts checked, so a colour is already chosen before the first draw.
    m_colour.red->setChecked(true);
}

void MainWindow::buildEnergyInterval()
{
    widgets::addLabel(this, at("Label1_5"), tr("エネルギー間隔"), meiryo(12), Qt::AlignHCenter,
                      widgets::kDarkBlue);
    QGroupBox *frame5 =
        widgets::addFrame(this, at("Frame5"), QString(), meiryo(12), widgets::kLightYellow);
    // Indexes 0, 1 and 2 stand for 0.2, 0.5 and 1.0 keV, in their order down the frame.
    m_channelWidthOptions[0] =
        widgets::addOption(frame5, at("Option15"), QStringLiteral("0.2 keV"), times(15.75));
    m_channelWidthOptions[1] =
        widgets::addOption(frame5, at("Option16"), QStringLiteral("0.5 keV"), times(15.75));
    m_channelWidthOptions[2] =
        widgets::addOption(frame5, at("Option17"), QStringLiteral("1.0 keV"), times(15.75));
    // The caption starts as "0.5 keV/ch."; plotCurve passes its current text to plotSpectrum, so
    // the graph shows whatever this label holds at draw time.
    m_widthCaption = widgets::addLabel(this, at("Label12"), QStringLiteral("0.5 keV/ch."),
                                       times(15.75), Qt::AlignHCenter);
}

void MainWindow::buildIrradiation()
{
    widgets::addLabel(this, at("Label1_2"), tr("照 射 条 件"), meiryo(14.25), Qt::AlignLeft,
                      widgets::kDarkBlue);
    QGroupBox *frame2 =
        widgets::addFrame(this, at("Frame2"), tr("整流方式"), maru(12), widgets::kLightCyan);
    // Indexes 0, 1 and 2 follow the options' order down the frame, at tops of 480, 840 and 1200
    // twips.
    m_rectifierOptions[0] = widgets::addOption(frame2, at("Option7"), tr("定電圧"), maru(12));
    m_rectifierOptions[1] = widgets::addOption(frame2, at("Option8"), tr("三相12ピーク"), maru(12));
    m_rectifierOptions[2] = widgets::addOption(frame2, at("Option9"), tr("単相全波"), maru(12));

    // One input line: caption label name and text, text box name, the member that receives the
    // box, the box's text colour, and unit label name and text.
    struct Row
    {
        const char *caption;
        const char *captionText;
        const char *box;
        QLineEdit **target;
        QColor textColor;
        const char *unit;
        const char *unitText;
    };

    // Captions are marked with QT_TR_NOOP so the tr() call in the loop can translate them at run
    // time; the unit texts are neither marked nor passed to tr().
    const Row rows[] = {
        {"Label1_1", QT_TR_NOOP("Ｘ線管電圧"), "Text1", &m_tubeVoltage, widgets::kDarkBlue,
         "Label6", "kV"},
        {"Label1_0", QT_TR_NOOP("ターゲット角度"), "Text5", &m_targetAngle, widgets::kBlue,
         "Label5", "degree"},
        {"Label2_1", QT_TR_NOOP("固有ろ過（Al 当量）"), "Text2", &m_inherentFilterAl,
         widgets::kDarkBlue, "Label7", "mm Al"},
        {"Label3", QT_TR_NOOP("アルミ付加フィルタ"), "Text3", &m_addedFilterAl, widgets::kDarkBlue,
         "Label8", "mm"},
        {"Label4", QT_TR_NOOP("銅付加フィルタ"), "Text4", &m_addedFilterCu, widgets::kDarkBlue,
         "Label9", "mm"},
    };
    // The loop fills m_tubeVoltage, m_targetAngle, m_inherentFilterAl, m_addedFilterAl and
    // m_addedFilterCu, which readRequest and thicknessRefused read, so it must run before any
    // draw.
    for (const Row &row : rows) {
        widgets::addLabel(this, at(row.caption), tr(row.captionText), meiryo(12), Qt::AlignHCenter);
        *row.target = widgets::addTextBox(this, at(row.box), times(14.25), row.textColor);
        // Unit captions have nothing to their right: their whole text shows in our fonts.
        widgets::widenToText(
            widgets::addLabel(this, at(row.unit), QString::fromUtf8(row.unitText), times(12)));
    }

    widgets::addLabel(this, at("Label10"), tr("任意材質フィルタ"), maru(12), Qt::AlignHCenter);
    widgets::addLabel(this, at("Label1_3"), tr("（最大３種類）"), maru(12));

    // The filter list is a second GraphView without cursor lines; its user extents are its inner
    // size in twips (pixels times kTwipsPerPixel) divided by the twips per user unit, so a width
    // of 100 pixels gives 100 × kTwipsPerPixel / 16.500076 units across.
    const widgets::TwipGeometry &g = at("Picture1");
    const QSize inner = innerPixels(g);
    m_filterList =
        new widgets::GraphView(inner, inner.width() * widgets::kTwipsPerPixel / kFilterListTwipsX,
                               inner.height() * widgets::kTwipsPerPixel / kFilterListTwipsY,
                               widgets::GraphView::CursorLines::None, this);
    m_filterList->setObjectName(QString::fromLatin1(g.name));
    m_filterList->move(g.rect().topLeft());
    m_filterList->setFont(meiryo(9.75));

    m_setFilter =
        widgets::addCommand(this, at("Command4"), tr("設定"), meiryo(12), widgets::kLightYellow);
    m_releaseFilter =
        widgets::addCommand(this, at("Command5"), tr("解除"), meiryo(12), widgets::kLightYellow);
}

// m_setReference is the check box drawSpectrum reads and then unchecks and disables when it sets
// the reference mode.
void MainWindow::buildCommands()
{
    m_setReference = widgets::addCheck(this, at("Check1"), tr("基準スペクトルに設定"), meiryo(12),
                                       widgets::kBlue, widgets::kLightCyan);
    m_draw = widgets::addCommand(this, at("Command1"), tr("スペクトル描画"), meiryo(12),
                                 widgets::kLightYellow);
    m_reset = widgets::addCommand(this, at("Command3"), tr("リセット"), meiryo(12),
                                  widgets::kLightYellow);
    m_saveData = widgets::addCommand(this, at("Command7"), tr("スペクトルデータ保存"), meiryo(12),
                                     widgets::kLightYellow);
    m_saveImage = widgets::addCommand(this, at("Command8"), tr("グラフ画像保存"), meiryo(12),
                                      widgets::kLightYellow);
    // The exit command has no caption, only a 32 by 32 icon, and takes the palette's button colour
    // instead of the light yellow of the other commands.
    m_exit = widgets::addCommand(this, at("Command2"), QString(), meiryo(12),
                                 palette().button().color());
    m_exit->setIcon(QIcon(exitSignPicture()));
    m_exit->setIconSize(QSize(32, 32));
}

// drawSpectrum hands each new spectrum's colour, conditions and beam quality to this strip.
void MainWindow::buildQualityStrip()
{
    const widgets::TwipGeometry &g = at("QualityStrip");
    m_qualityStrip = new QualityStrip(this);
    m_qualityStrip->setGeometry(g.rect());
    m_qualityStrip->setFont(meiryo(12));
    QPalette colours = m_qualityStrip->palette();
    colours.setColor(QPalette::Window, widgets::kLightYellow);
    colours.setColor(QPalette::WindowText, Qt::black);
    m_qualityStrip->setPalette(colours);
    // Without autoFillBackground the child widget would not paint its palette's Window colour, and
    // the light yellow set above would not show.
    m_qualityStrip->setAutoFillBackground(true);
}

} // namespace ui
