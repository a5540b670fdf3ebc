#include "mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calcstate.h"
#include "controls.h"
#include "graphframe.h"
#include "graphview.h"
#include "programend.h"
#include "qualitystrip.h"

namespace ui {

namespace {

/// `Label25` caption of each `QuantityMode` 1..3 (photon fluence for any other number).
QString quantityCaption(int quantityMode)
{
    if (quantityMode == calc::modeNumber(calc::Quantity::Exposure)) {
        return QStringLiteral("相対照射線量");
    }
    if (quantityMode == calc::modeNumber(calc::Quantity::EnergyFluence)) {
        return QStringLiteral("相対エネルギー");
    }
    return QStringLiteral("相対フルエンス");
}

/// `Label12` caption of each `ChannelWidthMode` 1..3.
QString widthCaption(int channelWidthMode)
{
    const std::string_view caption = calc::widthFacts(channelWidthMode).caption;
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

/// The option of `mode` (1..3) in a group of one option per mode.
QRadioButton *modeOption(const std::array<QRadioButton *, 3> &options, int mode)
{
    return options.at(static_cast<std::size_t>(mode - 1));
}

} // namespace

MainWindow::MainWindow(calc::CalcState &state, QWidget *startWindow, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_startWindow(startWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    connectHandlers();
    // Window-level key preview: the filter sees key presses before the focused control does.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectHandlers()
{
    connect(m_draw, &QPushButton::clicked, this, &MainWindow::drawSpectrum);
    connect(m_reset, &QPushButton::clicked, this, &MainWindow::reset);
    connect(m_releaseFilter, &QPushButton::clicked, this, &MainWindow::releaseFilters);
    connect(m_setFilter, &QPushButton::clicked, this,
            [this] { openDialog(m_openers.openMaterialFilterDialog); });
    connect(m_saveData, &QPushButton::clicked, this,
            [this] { openDialog(m_openers.openDataExportDialog); });
    connect(m_saveImage, &QPushButton::clicked, this,
            [this] { openDialog(m_openers.openImageExportDialog); });
    connect(m_exit, &QPushButton::clicked, this, &MainWindow::exitProgram);

    // Option clicks only: selecting an option from code runs no handler.
    for (int mode = 1; mode <= 3; ++mode) {
        connect(modeOption(m_quantityOptions, mode), &QRadioButton::clicked, this,
                [this, mode] { chooseQuantity(mode); });
        connect(modeOption(m_channelWidthOptions, mode), &QRadioButton::clicked, this,
                [this, mode] { chooseChannelWidth(mode); });
        connect(modeOption(m_rectifierOptions, mode), &QRadioButton::clicked, this,
                [this, mode] { chooseRectifier(mode); });
    }
    connect(m_graph, &GraphView::mouseMovedUser, this, &MainWindow::cursorMoved);
}

void MainWindow::InitSettings()
{
    modeOption(m_quantityOptions, 1)->setChecked(true);
    m_state.QuantityMode = 1;

    graph::drawGraphFrame(*m_graph, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_setFilter->setEnabled(true);

    m_state.CursorActive = 0;

    m_tubeVoltage->setText(QStringLiteral("100"));
    m_inherentFilterAl->setText(QStringLiteral("2.5"));
    m_addedFilterAl->setText(QStringLiteral("0"));
    m_addedFilterCu->setText(QStringLiteral("0"));
    m_targetAngle->setText(QStringLiteral("12"));

    modeOption(m_channelWidthOptions, 2)->setChecked(true);
    m_state.ChannelWidthMode = 2;
    m_widthCaption->setText(widthCaption(2));

    m_saveData->setEnabled(false);
    m_saveImage->setEnabled(false);

    modeOption(m_rectifierOptions, 1)->setChecked(true);
    m_state.RectifierMode = 1;

    m_state.ExtraFilterCount = 0;

    m_setReference->setChecked(false);
    m_state.ReferenceMode = 0;

    modeOption(m_quantityOptions, 1)->setChecked(true);

    m_state.StepSpectrum.fill(0);
    m_state.Spectrum.fill(0);
    m_filterNames.clear();
    m_qualityStrip->clear();

    // Typing starts in the tube voltage rather than in a readout box.
    m_tubeVoltage->setFocus();
}

void MainWindow::setTuckerCaption(const QString &text)
{
    m_tuckerCaption->setText(text);
    m_tuckerShadow->setText(text);
}

void MainWindow::setTargetAngleText(const QString &text)
{
    m_targetAngle->setText(text);
}

void MainWindow::showCentred()
{
    centreOnScreen(this);
    show();
}

void MainWindow::chooseQuantity(int quantityMode)
{
    if (m_calculating) {
        return;
    }
    m_state.QuantityMode = quantityMode;
    setQuantityCaptions(quantityMode);
}

void MainWindow::setQuantityCaptions(int quantityMode)
{
    graph::repaintQuantityTitle(*m_graph, quantityMode);
    m_quantityCaption->setText(quantityCaption(quantityMode));
}

void MainWindow::chooseChannelWidth(int channelWidthMode)
{
    if (m_calculating) {
        return;
    }
    m_state.ChannelWidthMode = channelWidthMode;
    setChannelWidthCaption(channelWidthMode);
}

void MainWindow::setChannelWidthCaption(int channelWidthMode)
{
    m_widthCaption->setText(widthCaption(channelWidthMode));
}

void MainWindow::chooseRectifier(int rectifierMode)
{
    if (m_calculating) {
        return;
    }
    m_state.RectifierMode = rectifierMode;
}

void MainWindow::setSpectrumOptionsEnabled(bool enabled)
{
    for (const ModeOptions *options : {&m_quantityOptions, &m_channelWidthOptions}) {
        for (QRadioButton *option : *options) {
            option->setEnabled(enabled);
        }
    }
}

void MainWindow::reset()
{
    if (m_calculating) {
        return;
    }
    m_graph->clear();
    m_filterList->clear();

    graph::drawGraphFrame(*m_graph, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_filterNames.clear();
    m_setFilter->setEnabled(true);
    m_qualityStrip->clear();

    m_saveData->setEnabled(false);
    m_saveImage->setEnabled(false);

    m_state.CursorActive = 0;
    m_state.SpectrumMax = 0;

    m_graph->setCursorVisible(false);

    m_tubeVoltage->setText(QStringLiteral("100"));
    m_inherentFilterAl->setText(QStringLiteral("2.5"));
    m_addedFilterAl->setText(QStringLiteral("0"));
    m_addedFilterCu->setText(QStringLiteral("0"));
    m_cursorEnergy->clear();
    m_cursorValue->clear();

    m_setReference->setEnabled(true);
    m_setReference->setChecked(false);
    m_state.ReferenceMode = 0;

    for (QRadioButton *option : m_quantityOptions) {
        option->setEnabled(true);
    }
    modeOption(m_quantityOptions, 1)->setChecked(true);
    m_state.QuantityMode = 1;

    setQuantityCaptions(1);

    m_colour.red->setChecked(true);

    for (QRadioButton *option : m_channelWidthOptions) {
        option->setEnabled(true);
    }
    modeOption(m_channelWidthOptions, 2)->setChecked(true);
    m_state.ChannelWidthMode = 2;
    setChannelWidthCaption(2);
}

void MainWindow::releaseFilters()
{
    if (m_calculating) {
        return;
    }
    m_filterList->clear();
    calc::releaseMaterialFilters(m_state);
    m_filterNames.clear();
    m_setFilter->setEnabled(true);
}

void MainWindow::openDialog(const std::function<void(MainWindow &)> &opener)
{
    if (m_calculating || !opener) {
        return;
    }
    opener(*this);
}

void MainWindow::exitProgram()
{
    if (m_calculating) {
        return;
    }
    leaveProgram();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_calculating) {
        event->ignore();
        return;
    }
    if (m_startWindow) {
        m_startWindow->show();
    }
    hide();
    // The modeless dialogs belong to this window and close with it.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            child->close();
        }
    }
    event->accept();
}

graph::Surface &MainWindow::filterList()
{
    return *m_filterList;
}

void MainWindow::setFilterCommandEnabled(bool enabled)
{
    m_setFilter->setEnabled(enabled);
}

void MainWindow::materialFilterAdded(int n, const QString &title)
{
    while (m_filterNames.size() < n) {
        m_filterNames.append(QString());
    }
    m_filterNames[n - 1] = title;
}

QString MainWindow::channelWidthCaption() const
{
    return m_widthCaption->text();
}

QImage MainWindow::graphImage() const
{
    return m_graph->image();
}

} // namespace ui
