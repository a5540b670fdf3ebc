// The draw command of the main window, its one yield to the window system, and the cursor
// readout (mouse over the graph, arrow keys seen before the focused control).

#include <exception>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "beamquality.h"
#include "calcerror.h"
#include "calcerrortext.h"
#include "calcstate.h"
#include "calculationgate.h"
#include "cursorreadout.h"
#include "graphview.h"
#include "inputs.h"
#include "mainwindow.h"
#include "messages.h"
#include "numberbox.h"
#include "palette.h"
#include "plotspectrum.h"
#include "qualitystrip.h"
#include "resultfile.h"
#include "resultfilelocation.h"
#include "spectrumcalc.h"

namespace ui {

namespace {

constexpr double kMinVoltage = 30;
constexpr double kMaxVoltage = 150;

} // namespace

void MainWindow::drawSpectrum()
{
    if (m_calculating || thicknessRefused()) {
        return;
    }
    if (m_setReference->isChecked()) {
        m_state.ReferenceMode = calc::Reference::Next;
        m_setReference->setChecked(false);
        m_setReference->setEnabled(false);
    }
    const calc::Inputs inputs = readInputs();

    // A refused calculation leaves the state, and so the graph's readout, as it was.
    calc::CalcContext context;
    // The fluence hook sees the state the result file was just written from. The beam quality
    // is taken from the photon fluence, before the quantity conversion; a spectrum the figures
    // cannot be computed for still draws, the strip then shows "—". The result file's text
    // gives the digest the data export checks the file on disk against.
    std::optional<calc::BeamQuality> quality;
    QByteArray written;
    context.fluence = [&quality, &written](const calc::CalcState &state) {
        const std::string text = calc::resultFileText(state, state.ChannelWidthMode);
        written = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                           QCryptographicHash::Sha256);
        try {
            quality = calc::beamQuality(state.Spectrum, state, state.ChannelWidthMode);
        } catch (const calc::CalcError &) {
            quality.reset();
        }
    };
    context.resultFile = dialogs::resultFileLocation();
    context.yield = [this] { yieldOnce(); };
    context.plot = [this](const calc::CalcState &state) { plotCurve(state); };
    try {
        const QScopedValueRollback running(m_calculating, true);
        calc::calculate(inputs, m_state, context);
    } catch (const calc::CalcError &error) {
        forgetResultFileIfWritten(written);
        showCalcFailure(calcErrorMessage(error));
        return;
    } catch (const std::exception &error) {
        forgetResultFileIfWritten(written);
        showCalcFailure(unexpectedErrorMessage(QString::fromLocal8Bit(error.what())));
        return;
    }
    m_resultDigest = written;
    m_resultWidth = m_state.ChannelWidthMode;

    m_graph->setCursorVisible(false);
    m_cursorEnergy->clear();
    m_cursorValue->clear();
    m_saveData->setEnabled(true);
    m_saveImage->setEnabled(true);
    m_cursor.CursorActive = 0;
    setSpectrumOptionsEnabled(false);
    const graph::Rgb curve = graph::paletteColor(m_cursor.CurveColor);
    const QString conditions = briefConditions(m_state, m_filterNames);
    m_qualityStrip->showSpectrum(QColor(curve.red, curve.green, curve.blue), conditions, quality);
    recordCurve(conditions, quality);
    emit spectrumDrawn();
}

void MainWindow::forgetResultFileIfWritten(const QByteArray &written)
{
    // A result file written by a draw that did not finish belongs to no spectrum on show.
    if (!written.isEmpty()) {
        m_resultDigest.clear();
        m_resultWidth.reset();
    }
}

bool MainWindow::thicknessRefused()
{
    const std::pair<QLineEdit *, QString> boxes[] = {
        {m_inherentFilterAl, tr("固有ろ過の厚さが負の値です。0 以上の値を入力して下さい。")},
        {m_addedFilterAl, tr("アルミ付加フィルタの厚さが負の値です。0 以上の値を入力して下さい。")},
        {m_addedFilterCu, tr("銅付加フィルタの厚さが負の値です。0 以上の値を入力して下さい。")},
    };
    for (const auto &[box, message] : boxes) {
        if (widgets::numberIn(box) < 0) {
            widgets::messages().warning(this, message);
            // Typing replaces the refused text.
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            return true;
        }
    }
    return false;
}

calc::Inputs MainWindow::readInputs()
{
    double voltage = widgets::numberIn(m_tubeVoltage);
    if (voltage > kMaxVoltage) {
        m_tubeVoltage->setText(QStringLiteral("150"));
        voltage = kMaxVoltage;
    } else if (voltage < kMinVoltage) {
        m_tubeVoltage->setText(QStringLiteral("30"));
        voltage = kMinVoltage;
    }
    calc::Inputs inputs;
    inputs.tubeVoltage = voltage;
    inputs.targetAngle = widgets::numberIn(m_targetAngle);
    inputs.inherentFilterAlMm = widgets::numberIn(m_inherentFilterAl);
    inputs.addedFilterAlMm = widgets::numberIn(m_addedFilterAl);
    inputs.addedFilterCuMm = widgets::numberIn(m_addedFilterCu);
    // The options and the material filter dialog keep their choices in the state.
    inputs.waveform = m_state.RectifierMode;
    inputs.width = m_state.ChannelWidthMode;
    inputs.quantity = m_state.QuantityMode;
    inputs.filters = calc::materialFiltersOf(m_state);
    return inputs;
}

void MainWindow::yieldOnce()
{
    const CalculationGate gate;
    QCoreApplication::processEvents();
}

void MainWindow::plotCurve(const calc::CalcState &state)
{
    const int color = graph::curveColorFromOptions(
        m_colour.red->isChecked(), m_colour.blue->isChecked(), m_colour.green->isChecked(),
        m_colour.magenta->isChecked(), m_colour.cyan->isChecked());
    graph::plotSpectrum(*m_graph, state, m_cursor, color, m_widthCaption->text().toStdString());
    m_graph->setCursorColor(m_cursor.CurveColor);
}

void MainWindow::showCalcFailure(const QString &text)
{
    widgets::messages().warning(this, text);
}

void MainWindow::cursorMoved(double x, double y)
{
    showCursor(graph::cursorMouseMove(m_state, m_cursor, m_channelWidthFactor, x, y));
}

void MainWindow::showCursor(const graph::CursorView &view)
{
    switch (view.kind) {
    case graph::CursorView::Kind::Unchanged:
        return;
    case graph::CursorView::Kind::Hidden:
        m_graph->setCursorVisible(false);
        m_cursorEnergy->clear();
        m_cursorValue->clear();
        return;
    case graph::CursorView::Kind::Shown:
        m_graph->setCursorVisible(true);
        m_graph->setCursorX(view.lineX);
        m_graph->setCursorY(view.lineY);
        m_cursorEnergy->setText(QString::fromStdString(view.energyText));
        m_cursorValue->setText(QString::fromStdString(view.valueText));
        return;
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (measuredDropEvent(watched, event)) {
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget != nullptr && widget->window() == this) {
            previewKey(widget, event);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::previewKey(QWidget *receiver, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        m_previewedKey = nullptr;
        return;
    }
    // A key press the focused control does not take travels on to its parents as the same
    // event; the window sees it only once, at the control it was sent to.
    if (event == m_previewedKey && m_previewedAt && receiver->isAncestorOf(m_previewedAt)) {
        return;
    }
    m_previewedKey = event;
    m_previewedAt = receiver;

    const int key = static_cast<const QKeyEvent *>(event)->key();
    const graph::CursorKey cursorKey = key == Qt::Key_Left    ? graph::CursorKey::Left
                                       : key == Qt::Key_Right ? graph::CursorKey::Right
                                                              : graph::CursorKey::Other;
    showCursor(graph::cursorKey(m_state, m_cursor, m_channelWidthFactor, cursorKey));
}

} // namespace ui
