#include "mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calcstate.h"
#include "captionfit.h"
#include "controls.h"
#include "graphframe.h"
#include "graphview.h"
#include "materialfile.h"
#include "programend.h"
#include "qualitystrip.h"

namespace ui {

namespace {

/// `Label25` caption of each quantity.
QString quantityCaption(calc::Quantity quantity)
{
    if (quantity == calc::Quantity::Exposure) {
        return MainWindow::tr("相対照射線量");
    }
    if (quantity == calc::Quantity::EnergyFluence) {
        return MainWindow::tr("相対エネルギー");
    }
    return MainWindow::tr("相対フルエンス");
}

/// `Label12` caption of each channel width.
QString widthCaption(calc::ChannelWidth width)
{
    const std::string_view caption = calc::widthFacts(width).caption;
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

/// The option of `mode` in a group of one option per mode, in mode order.
template <typename Mode>
QRadioButton *modeOption(const std::array<QRadioButton *, 3> &options, Mode mode)
{
    return options.at(static_cast<std::size_t>(calc::modeNumber(mode) - 1));
}

} // namespace

MainWindow::MainWindow(calc::CalcState &state, QWidget *startWindow, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_startWindow(startWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // Translated captions that would be clipped get a smaller font.
    widgets::fitCaptions(this);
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
    for (const calc::Quantity quantity :
         {calc::Quantity::PhotonFluence, calc::Quantity::Exposure, calc::Quantity::EnergyFluence}) {
        connect(modeOption(m_quantityOptions, quantity), &QRadioButton::clicked, this,
                [this, quantity] { chooseQuantity(quantity); });
    }
    for (const calc::WidthFacts &facts : calc::kWidthFacts) {
        connect(modeOption(m_channelWidthOptions, facts.width), &QRadioButton::clicked, this,
                [this, width = facts.width] { chooseChannelWidth(width); });
    }
    for (const calc::Waveform waveform : calc::kWaveforms) {
        connect(modeOption(m_rectifierOptions, waveform), &QRadioButton::clicked, this,
                [this, waveform] { chooseRectifier(waveform); });
    }
    connect(m_graph, &widgets::GraphView::mouseMovedUser, this, &MainWindow::cursorMoved);
    connect(m_graph, &QWidget::customContextMenuRequested, this, &MainWindow::showGraphMenu);
}

void MainWindow::InitSettings()
{
    modeOption(m_quantityOptions, calc::Quantity::PhotonFluence)->setChecked(true);
    m_state.QuantityMode = calc::Quantity::PhotonFluence;

    graph::drawGraphFrame(*m_graph, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_setFilter->setEnabled(true);

    m_cursor.CursorActive = 0;

    m_tubeVoltage->setText(QStringLiteral("100"));
    m_inherentFilterAl->setText(QStringLiteral("2.5"));
    m_addedFilterAl->setText(QStringLiteral("0"));
    m_addedFilterCu->setText(QStringLiteral("0"));
    m_targetAngle->setText(QStringLiteral("12"));

    modeOption(m_channelWidthOptions, calc::ChannelWidth::Medium)->setChecked(true);
    m_state.ChannelWidthMode = calc::ChannelWidth::Medium;
    m_widthCaption->setText(widthCaption(calc::ChannelWidth::Medium));

    m_saveData->setEnabled(false);
    m_saveImage->setEnabled(false);

    modeOption(m_rectifierOptions, calc::Waveform::ConstantPotential)->setChecked(true);
    m_state.RectifierMode = calc::Waveform::ConstantPotential;

    m_state.ExtraFilterCount = 0;

    m_setReference->setChecked(false);
    m_state.ReferenceMode = calc::Reference::None;

    modeOption(m_quantityOptions, calc::Quantity::PhotonFluence)->setChecked(true);

    m_state.StepSpectrum.fill(0);
    m_state.Spectrum.fill(0);
    m_filterNames.clear();
    m_qualityStrip->clear();
    forgetCurves();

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
    widgets::centreOnScreen(this);
    show();
}

void MainWindow::chooseQuantity(calc::Quantity quantityMode)
{
    if (m_calculating) {
        return;
    }
    m_state.QuantityMode = quantityMode;
    setQuantityCaptions(quantityMode);
}

void MainWindow::setQuantityCaptions(calc::Quantity quantityMode)
{
    graph::repaintQuantityTitle(*m_graph, quantityMode);
    m_quantityCaption->setText(quantityCaption(quantityMode));
    widgets::fitCaption(m_quantityCaption);
}

void MainWindow::chooseChannelWidth(calc::ChannelWidth channelWidthMode)
{
    if (m_calculating) {
        return;
    }
    m_state.ChannelWidthMode = channelWidthMode;
    setChannelWidthCaption(channelWidthMode);
}

void MainWindow::setChannelWidthCaption(calc::ChannelWidth channelWidthMode)
{
    m_widthCaption->setText(widthCaption(channelWidthMode));
}

void MainWindow::chooseRectifier(calc::Waveform rectifierMode)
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
    forgetCurves();

    m_saveData->setEnabled(false);
    m_saveImage->setEnabled(false);

    m_cursor.CursorActive = 0;
    m_state.SpectrumMax = 0;
    m_resultDigest.clear();
    m_resultWidth.reset();

    m_graph->setCursorVisible(false);

    m_tubeVoltage->setText(QStringLiteral("100"));
    m_inherentFilterAl->setText(QStringLiteral("2.5"));
    m_addedFilterAl->setText(QStringLiteral("0"));
    m_addedFilterCu->setText(QStringLiteral("0"));
    m_cursorEnergy->clear();
    m_cursorValue->clear();

    m_setReference->setEnabled(true);
    m_setReference->setChecked(false);
    m_state.ReferenceMode = calc::Reference::None;

    for (QRadioButton *option : m_quantityOptions) {
        option->setEnabled(true);
    }
    modeOption(m_quantityOptions, calc::Quantity::PhotonFluence)->setChecked(true);
    m_state.QuantityMode = calc::Quantity::PhotonFluence;

    setQuantityCaptions(calc::Quantity::PhotonFluence);

    m_colour.red->setChecked(true);

    for (QRadioButton *option : m_channelWidthOptions) {
        option->setEnabled(true);
    }
    modeOption(m_channelWidthOptions, calc::ChannelWidth::Medium)->setChecked(true);
    m_state.ChannelWidthMode = calc::ChannelWidth::Medium;
    setChannelWidthCaption(calc::ChannelWidth::Medium);
    emit spectrumCleared();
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

void MainWindow::materialTitleRead(const std::string &title)
{
    m_state.MaterialName = title;
}

int MainWindow::addMaterialFilter(const calc::MaterialFile &material, double thicknessMm)
{
    const int n = calc::addMaterialFilter(m_state, material, thicknessMm);
    while (m_filterNames.size() < n) {
        m_filterNames.append(QString());
    }
    m_filterNames[n - 1] = QString::fromStdString(material.title);
    return n;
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
