/*
 * Implements the `Form2` main window: it builds its controls, wires each button and option to a
 * handler, and keeps the mode fields of the shared `CalcState` in step with the checked options
 * and their captions. Every user handler returns at once while `m_calculating` is set, so a
 * running calculation sees no change of state. `InitSettings` and `reset` put the options, boxes
 * and state into their defaults and redraw the empty frame. The dialog commands call whatever
 * `m_openers` holds with this window. Closing shows the start window again and closes this
 * window's child windows.
 */
#include "form2.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "calcstate.h"
#include "graphframe.h"
#include "graphview.h"
#include "programend.h"

namespace ui {

namespace {

/// `Label25` caption of each `QuantityMode` 1..3.
QString quantityCaption(int quantityMode)
{
    // Only 2 and 3 have their own captions; mode 1 and any value outside 1..3 give the fluence
    // caption, so `quantityCaption(0)` still returns text.
    switch (quantityMode) {
    case 2:
        return QStringLiteral("相対照射線量");
    case 3:
        return QStringLiteral("相対エネルギー");
    default:
        return QStringLiteral("相対フルエンス");
    }
}

/// `Label12` caption of each `ChannelWidthMode` 1..3.
QString widthCaption(int channelWidthMode)
{
    // Mode 2 and any value other than 1 or 3 give 0.5 keV/ch., which matches the default mode 2
    // set by `InitSettings` and `reset`.
    switch (channelWidthMode) {
    case 1:
        return QStringLiteral("0.2 keV/ch.");
    case 3:
        return QStringLiteral("1.0 keV/ch.");
    default:
        return QStringLiteral("0.5 keV/ch.");
    }
}

} // namespace

Form2::Form2(calc::CalcState &state, QWidget *startWindow, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_startWindow(startWindow)
{
    // The window is deleted once closed, so each opening builds a fresh instance from `build`.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist before `connectHandlers` connects to their pointers.
    build();
    connectHandlers();
    // Window-level key preview: the filter sees key presses before the focused control does.
    qApp->installEventFilter(this);
}

Form2::~Form2() = default;

void Form2::connectHandlers()
{
    connect(m_command1, &QPushButton::clicked, this, &Form2::drawSpectrum);
    connect(m_command3, &QPushButton::clicked, this, &Form2::reset);
    connect(m_command5, &QPushButton::clicked, this, &Form2::releaseFilters);
    connect(m_command4, &QPushButton::clicked, this,
            [this] { openDialog(m_openers.openMaterialFilterDialog); });
    connect(m_command7, &QPushButton::clicked, this,
            [this] { openDialog(m_openers.openDataExportDialog); });
    connect(m_command8, &QPushButton::clicked, this,
            [this] { openDialog(m_openers.openImageExportDialog); });
    connect(m_command2, &QPushButton::clicked, this, &Form2::exitProgram);

    // Option clicks only: selecting an option from code runs no handler.
    for (int mode = 1; mode <= 3; ++mode) {
        // Group indices follow from the mode: mode 2, for example, connects `m_option[11]`
        // (quantity), `m_option[16]` (width) and `m_option[8]` (rectifier).
        connect(m_option[9 + mode], &QRadioButton::clicked, this,
                [this, mode] { chooseQuantity(mode); });
        connect(m_option[14 + mode], &QRadioButton::clicked, this,
                [this, mode] { chooseChannelWidth(mode); });
        connect(m_option[6 + mode], &QRadioButton::clicked, this,
                [this, mode] { chooseRectifier(mode); });
    }
    // Mouse moves over the graph arrive already converted to the graph's user coordinates.
    connect(m_picture3, &GraphView::mouseMovedUser, this, &Form2::cursorMoved);
}

void Form2::InitSettings()
{
    m_option[10]->setChecked(true);
    // The mode is set before the frame is drawn because `drawGraphFrame` takes the quantity from
    // the state.
    m_state.QuantityMode = 1;

    graph::drawGraphFrame(*m_picture3, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_command4->setEnabled(true);

    // The graph cursor starts switched off.
    m_state.CursorActive = 0;

    m_text1->setText(QStringLiteral("100"));
    m_text2->setText(QStringLiteral("2.5"));
    m_text3->setText(QStringLiteral("0"));
    m_text4->setText(QStringLiteral("0"));
    m_text5->setText(QStringLiteral("12"));

    // `Option16` is width mode 2, which matches the state value and the caption set on the next
    // two lines.
    m_option[16]->setChecked(true);
    m_state.ChannelWidthMode = 2;
    m_label12->setText(widthCaption(2));

    // Both save commands stay disabled until a spectrum is drawn.
    m_command7->setEnabled(false);
    m_command8->setEnabled(false);

    // `Option7` is rectifier mode 1.
    m_option[7]->setChecked(true);
    m_state.RectifierMode = 1;

    m_state.ExtraFilterCount = 0;

    m_check1->setChecked(false);
    m_state.ReferenceMode = 0;

    m_option[10]->setChecked(true);

    // Both spectrum arrays are zeroed so no earlier result carries into the next draw.
    m_state.StepSpectrum.fill(0);
    m_state.Spectrum.fill(0);

    // Typing starts in the tube voltage rather than in a readout box.
    m_text1->setFocus();
}

// The front caption and its shadow receive the same text.
void Form2::setTuckerCaption(const QString &text)
{
    m_label36->setText(text);
    m_label35->setText(text);
}

void Form2::setTargetAngleText(const QString &text)
{
    m_text5->setText(text);
}

// The window is centred in the primary screen's available area; with no primary screen it is shown
// where it already is.
void Form2::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = geometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    show();
}

void Form2::chooseQuantity(int quantityMode)
{
    // An option click during a calculation is ignored and the state keeps its mode.
    if (m_calculating) {
        return;
    }
    m_state.QuantityMode = quantityMode;
    setQuantityCaptions(quantityMode);
}

// The caption work is kept apart from `chooseQuantity` so that `reset` can set the captions
// directly, without going through the click handler.
void Form2::setQuantityCaptions(int quantityMode)
{
    graph::repaintQuantityTitle(*m_picture3, quantityMode);
    m_label25->setText(quantityCaption(quantityMode));
}

void Form2::chooseChannelWidth(int channelWidthMode)
{
    if (m_calculating) {
        return;
    }
    m_state.ChannelWidthMode = channelWidthMode;
    setChannelWidthCaption(channelWidthMode);
}

void Form2::setChannelWidthCaption(int channelWidthMode)
{
    m_label12->setText(widthCaption(channelWidthMode));
}

void Form2::chooseRectifier(int rectifierMode)
{
    if (m_calculating) {
        return;
    }
    m_state.RectifierMode = rectifierMode;
}

void Form2::setSpectrumOptionsEnabled(bool enabled)
{
    // Only the quantity options (10..12) and width options (15..17) are switched; the rectifier
    // options 7..9 keep their state.
    for (const int n : {10, 11, 12, 15, 16, 17}) {
        m_option[n]->setEnabled(enabled);
    }
}

void Form2::reset()
{
    // Unlike `InitSettings`, reset leaves `Text5` and the rectifier option and mode as they were.
    if (m_calculating) {
        return;
    }
    m_picture3->clear();
    m_picture1->clear();

    // The frame is drawn with the quantity still in the state; `setQuantityCaptions(1)` below
    // repaints its title for mode 1.
    graph::drawGraphFrame(*m_picture3, m_state.QuantityMode);
    calc::releaseMaterialFilters(m_state);
    m_command4->setEnabled(true);

    m_command7->setEnabled(false);
    m_command8->setEnabled(false);

    m_state.CursorActive = 0;
    m_state.SpectrumMax = 0;

    m_picture3->setCursorVisible(false);

    m_text1->setText(QStringLiteral("100"));
    m_text2->setText(QStringLiteral("2.5"));
    m_text3->setText(QStringLiteral("0"));
    m_text4->setText(QStringLiteral("0"));
    m_text6->clear();
    m_text7->clear();

    m_check1->setEnabled(true);
    m_check1->setChecked(false);
    m_state.ReferenceMode = 0;

    for (const int n : {10, 11, 12}) {
        m_option[n]->setEnabled(true);
    }
    m_option[10]->setChecked(true);
    m_state.QuantityMode = 1;

    setQuantityCaptions(1);

    // The curve colour goes back to `Option1`.
    m_option[1]->setChecked(true);

    for (const int n : {15, 16, 17}) {
        m_option[n]->setEnabled(true);
    }
    m_option[16]->setChecked(true);
    m_state.ChannelWidthMode = 2;
    setChannelWidthCaption(2);
}

void Form2::releaseFilters()
{
    if (m_calculating) {
        return;
    }
    // `Command4` is enabled again after the release, so filters can be set anew.
    m_picture1->clear();
    calc::releaseMaterialFilters(m_state);
    m_command4->setEnabled(true);
}

void Form2::openDialog(const std::function<void(Form2 &)> &opener)
{
    // A missing opener does nothing; an existing one receives this window.
    if (m_calculating || !opener) {
        return;
    }
    opener(*this);
}

void Form2::exitProgram()
{
    if (m_calculating) {
        return;
    }
    leaveProgram();
}

void Form2::closeEvent(QCloseEvent *event)
{
    // A close during a calculation is refused, so the window stays open and is not deleted.
    if (m_calculating) {
        event->ignore();
        return;
    }
    if (m_startWindow) {
        m_startWindow->show();
    }
    // The window is hidden before its child windows close, and the start window is shown first.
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

graph::Surface &Form2::filterList()
{
    return *m_picture1;
}

void Form2::setFilterCommandEnabled(bool enabled)
{
    m_command4->setEnabled(enabled);
}

// The caption is read back from the label, so it is the text last set by `setChannelWidthCaption`.
QString Form2::channelWidthCaption() const
{
    return m_label12->text();
}

QImage Form2::graphImage() const
{
    return m_picture3->image();
}

} // namespace ui
