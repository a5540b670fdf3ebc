// The draw command of the main window, its one yield to the window system, and the cursor
// readout (mouse over the graph, arrow keys seen before the focused control).

#include <exception>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QCoreApplication>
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
#include "calculation.h"
#include "calculationgate.h"
#include "cursorreadout.h"
#include "graphview.h"
#include "mainwindow.h"
#include "messages.h"
#include "numberbox.h"
#include "palette.h"
#include "plotspectrum.h"
#include "qualitystrip.h"
#include "resultfile.h"
#include "resultfilelocation.h"
#include "windowcalculation.h"

namespace ui {

namespace {

constexpr double kMinVoltage = 30;
constexpr double kMaxVoltage = 150;

} // namespace

void MainWindow::drawSpectrum()
{
    if (thicknessRefused()) {
        return;
    }
    if (m_setReference->isChecked()) {
        m_state.ReferenceMode = calc::Reference::Next;
        m_setReference->setChecked(false);
        m_setReference->setEnabled(false);
    }
    const calc::Request request = readRequest();

    // A refused calculation leaves the state, and so the graph's readout, as it was.
    std::optional<calc::BeamQuality> quality;
    const QByteArray shownDigest = m_resultFile.digest();
    try {
        const QScopedValueRollback running(m_calculating, true);
        quality = calculateSpectrum(m_state, request, {{}, dialogs::resultFileLocation()},
                                    m_resultFile, [this] { yieldOnce(); });
        plotCurve(m_state);
    } catch (const calc::CalcError &error) {
        showCalcFailure(calcErrorMessage(error));
        return;
    } catch (const std::exception &error) {
        // Past the result file nothing refuses; should anything still fail, a file written by
        // this draw belongs to no spectrum on show.
        if (m_resultFile.digest() != shownDigest) {
            m_resultFile.forget();
        }
        showCalcFailure(unexpectedErrorMessage(QString::fromLocal8Bit(error.what())));
        return;
    }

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

calc::Request MainWindow::readRequest()
{
    double voltage = widgets::numberIn(m_tubeVoltage);
    if (voltage > kMaxVoltage) {
        m_tubeVoltage->setText(QStringLiteral("150"));
        voltage = kMaxVoltage;
    } else if (voltage < kMinVoltage) {
        m_tubeVoltage->setText(QStringLiteral("30"));
        voltage = kMinVoltage;
    }
    calc::Request request;
    request.kv = voltage;
    request.angleDeg = widgets::numberIn(m_targetAngle);
    request.inherentAlMm = widgets::numberIn(m_inherentFilterAl);
    request.addedAlMm = widgets::numberIn(m_addedFilterAl);
    request.addedCuMm = widgets::numberIn(m_addedFilterCu);
    // The options keep their choices in the state, the material filter dialog its filters here,
    // each with the width it was set on.
    request.waveform = m_state.RectifierMode;
    request.width = m_state.ChannelWidthMode;
    request.filters = m_filters;
    return request;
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
