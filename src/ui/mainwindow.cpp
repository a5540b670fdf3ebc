/*
 * Implements `MainWindow`: it builds the widgets, shrinks translated captions that would be
 * clipped, and routes every user command through `unlessCalculating`, so nothing acts while a
 * calculation runs. It keeps the shared `CalcState` modes, the filter records `m_filters` and
 * `m_filterNames`, the curve records and the result-file record consistent with what the window
 * shows. `InitSettings` and `reset` return these to the defaults in `kDefaults`, and `reset` emits
 * `spectrumCleared`. Dialog commands pass this window to the openers in `m_openers`. Closing
 * refuses during a calculation; otherwise it shows the start window and closes the child windows.
 */
#include "mainwindow.h"

#include <type_traits>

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
#include "filterlist.h"
#include "graphframe.h"
#include "graphview.h"
#include "materialfile.h"
#include "numberformat.h"
#include "programend.h"
#include "qualitystrip.h"

namespace ui {

namespace {

/// The window's defaults: a request's, and the photon fluence shown.
const calc::Request kDefaults{};
constexpr calc::Quantity kDefaultQuantity = calc::Quantity::PhotonFluence;

/// The text a number box shows for `value`.
QString numberText(double value)
{
    return QString::fromStdString(calc::plainNumber(value));
}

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
    // The explicit length is needed because a `string_view` need not end in a null.
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

/// The option of `mode` in a group of one option per mode, in mode order.
template <typename Mode>
QRadioButton *modeOption(const std::array<QRadioButton *, 3> &options, Mode mode)
{
    // Mode numbers 1..3 become indices 0..2; `at` throws `std::out_of_range` for any other number.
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

// `m_calculating` is tested each time the slot runs, not when it is connected.
template <typename Handler> auto MainWindow::unlessCalculating(Handler handler)
{
    // A signal's arguments the handler does not take (a button's checked flag) are left out.
    return [this, handler](const auto &...arguments) {
        if (m_calculating) {
            return;
        }
        // For example, `clicked(bool)` calls a no-argument handler without the flag, while
        // `customContextMenuRequested` passes its `QPoint` to a handler that takes one.
        if constexpr (std::is_invocable_v<Handler, decltype(arguments)...>) {
            handler(arguments...);
        } else {
            handler();
        }
    };
}

void MainWindow::connectHandlers()
{
    // Every command the user gives goes through the one guard: none acts while a calculation
    // runs (its one yield lets pending events through).
    const auto command = [this](QAbstractButton *button, auto handler) {
        connect(button, &QAbstractButton::clicked, this, unlessCalculating(handler));
    };
    command(m_draw, [this] { drawSpectrum(); });
    command(m_reset, [this] { reset(); });
    command(m_releaseFilter, [this] { releaseFilters(); });
    command(m_setFilter, [this] { openDialog(m_openers.openMaterialFilterDialog); });
    command(m_saveData, [this] { openDialog(m_openers.openDataExportDialog); });
    command(m_saveImage, [this] { openDialog(m_openers.openImageExportDialog); });
    command(m_exit, [this] { exitProgram(); });

    // Option clicks only: selecting an option from code runs no handler.
    for (const calc::Quantity quantity :
         {calc::Quantity::PhotonFluence, calc::Quantity::Exposure, calc::Quantity::EnergyFluence}) {
        command(modeOption(m_quantityOptions, quantity),
                [this, quantity] { chooseQuantity(quantity); });
    }
    // One connection per channel width and per waveform, each reaching its option through the mode
    // number.
    for (const calc::WidthFacts &facts : calc::kWidthFacts) {
        command(modeOption(m_channelWidthOptions, facts.width),
                [this, width = facts.width] { chooseChannelWidth(width); });
    }
    for (const calc::Waveform waveform : calc::kWaveforms) {
        command(modeOption(m_rectifierOptions, waveform),
                [this, waveform] { chooseRectifier(waveform); });
    }
    connect(m_graph, &widgets::GraphView::mouseMovedUser, this, &MainWindow::cursorMoved);
    // The context menu is guarded as well, so it does not open during a calculation.
    connect(m_graph, &QWidget::customContextMenuRequested, this,
            unlessCalculating([this](const QPoint &position) { showGraphMenu(position); }));
}

void MainWindow::showDefaults()
{
    m_tubeVoltage->setText(numberText(kDefaults.kv));
    m_inherentFilterAl->setText(numberText(kDefaults.inherentAlMm));
    m_addedFilterAl->setText(numberText(kDefaults.addedAlMm));
    m_addedFilterCu->setText(numberText(kDefaults.addedCuMm));

    modeOption(m_quantityOptions, kDefaultQuantity)->setChecked(true);
    // Only the width caption is set here; the quantity captions are left to the caller, as `reset`
    // does.
    m_state.QuantityMode = kDefaultQuantity;
    modeOption(m_channelWidthOptions, kDefaults.width)->setChecked(true);
    m_state.ChannelWidthMode = kDefaults.width;
    setChannelWidthCaption(kDefaults.width);
}

void MainWindow::InitSettings()
{
    // `showDefaults` runs first because the frame below is drawn with the quantity it puts into
    // the state.
    showDefaults();
    m_targetAngle->setText(numberText(kDefaults.angleDeg));

    graph::drawGraphFrame(*m_graph, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_setFilter->setEnabled(true);

    m_cursor.CursorActive = 0;

    m_saveData->setEnabled(false);
    m_saveImage->setEnabled(false);

    modeOption(m_rectifierOptions, kDefaults.waveform)->setChecked(true);
    m_state.RectifierMode = kDefaults.waveform;

    m_state.ExtraFilterCount = 0;

    m_setReference->setChecked(false);
    m_state.ReferenceMode = calc::Reference::None;

    m_state.StepSpectrum.fill(0);
    m_state.Spectrum.fill(0);
    // The window's filter and curve records are cleared together with the state's filters, so the
    // strip's conditions cannot name filters that are gone.
    m_filters.clear();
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
    m_state.ChannelWidthMode = channelWidthMode;
    setChannelWidthCaption(channelWidthMode);
}

void MainWindow::setChannelWidthCaption(calc::ChannelWidth channelWidthMode)
{
    m_widthCaption->setText(widthCaption(channelWidthMode));
}

void MainWindow::chooseRectifier(calc::Waveform rectifierMode)
{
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
    m_graph->clear();
    m_filterList->clear();

    // The frame is drawn with the quantity from before the reset; `setQuantityCaptions` further
    // down repaints its title for the default.
    graph::drawGraphFrame(*m_graph, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_filters.clear();
    m_filterNames.clear();
    m_setFilter->setEnabled(true);
    m_qualityStrip->clear();
    forgetCurves();

    m_saveData->setEnabled(false);
    m_saveImage->setEnabled(false);

    m_cursor.CursorActive = 0;
    m_state.SpectrumMax = 0;
    // Forgetting the result file makes `resultFileDigest` and `spectrumWidth` report that no
    // spectrum is on show.
    m_resultFile.forget();

    m_graph->setCursorVisible(false);

    // The target angle and the waveform stay as they were.
    showDefaults();
    m_cursorEnergy->clear();
    m_cursorValue->clear();

    m_setReference->setEnabled(true);
    m_setReference->setChecked(false);
    m_state.ReferenceMode = calc::Reference::None;

    for (QRadioButton *option : m_quantityOptions) {
        option->setEnabled(true);
    }
    setQuantityCaptions(kDefaultQuantity);

    // The curve colour returns to red.
    m_colour.red->setChecked(true);

    for (QRadioButton *option : m_channelWidthOptions) {
        option->setEnabled(true);
    }
    // The signal is emitted last, so its receivers see the no-spectrum state complete.
    emit spectrumCleared();
}

void MainWindow::releaseFilters()
{
    m_filterList->clear();
    calc::releaseMaterialFilters(m_state);
    m_filters.clear();
    m_filterNames.clear();
    m_setFilter->setEnabled(true);
}

void MainWindow::openDialog(const std::function<void(MainWindow &)> &opener)
{
    // This function has no calculation guard of its own; the guard sits in the click connection.
    if (!opener) {
        return;
    }
    opener(*this);
}

void MainWindow::exitProgram()
{
    leaveProgram();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close during a calculation is refused, so the window stays open and is not deleted.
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
    // Accepting the event lets `WA_DeleteOnClose` delete the window.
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

void MainWindow::addMaterialFilter(const calc::MaterialFile &material, double thicknessMm)
{
    // `n` is the 1-based number the state gives the new filter; when it reaches `kMaxFilters`, the
    // Set command is disabled.
    const int n = calc::addMaterialFilter(m_state, material, thicknessMm);
    graph::printFilterLine(*m_filterList, m_state, n);
    if (n >= calc::kMaxFilters) {
        m_setFilter->setEnabled(false);
    }
    // Each filter is stored with the channel width in force when it was set.
    m_filters.push_back({material, thicknessMm, m_state.ChannelWidthMode});
    // The names list is padded up to `n` entries so that index `n - 1` exists; with an empty list
    // and n = 2, two empty entries are added and the second receives the title.
    while (m_filterNames.size() < n) {
        m_filterNames.append(QString());
    }
    m_filterNames[n - 1] = QString::fromStdString(material.title);
}

QString MainWindow::channelWidthCaption() const
{
    // The caption is read back from the label, so it is the text last set by
    // `setChannelWidthCaption`.
    return m_widthCaption->text();
}

QImage MainWindow::graphImage() const
{
    return m_graph->image();
}

} // namespace ui
