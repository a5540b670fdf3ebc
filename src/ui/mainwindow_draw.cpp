// The draw command of the main window, its one yield to the window system, and the cursor
// readout (mouse over the graph, arrow keys seen before the focused control).

#include <exception>
#include <optional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "attenuationtable.h"
#include "beamquality.h"
#include "calcerror.h"
#include "calcerrortext.h"
#include "calcstate.h"
#include "calculation.h"
#include "calculationgate.h"
#include "cursorreadout.h"
#include "filtration.h"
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

namespace ui {

namespace {

constexpr double kMinVoltage = 30;
constexpr double kMaxVoltage = 150;

} // namespace

void MainWindow::drawSpectrum()
{
    if (m_calculating) {
        return;
    }
    if (m_setReference->isChecked()) {
        m_state.ReferenceMode = calc::Reference::Next;
        m_setReference->setChecked(false);
        m_setReference->setEnabled(false);
    }
    const calc::Request request = readRequest();

    // A refused calculation leaves the state, and so the graph's readout, as it was: nothing is
    // written into it before the spectrum and its result file are whole.
    QByteArray written;
    std::optional<calc::BeamQuality> quality;
    try {
        const QScopedValueRollback running(m_calculating, true);
        calc::refuseUncomputable(request);
        const calc::Tables tables = calc::loadTables(request.width, {});
        const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
        // The result file's text gives the digest the data export checks the file on disk
        // against.
        const std::string text =
            calc::resultFileText(spectrum.fluence, spectrum.maximum, spectrum.width);
        calc::writeFileAtomically(dialogs::resultFileLocation(), text,
                                  calc::ErrorKind::ResultWrite);
        written = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                           QCryptographicHash::Sha256);
        fillState(m_state, request, spectrum, tables);
        // The beam quality is taken from the photon fluence, before the quantity conversion; a
        // spectrum the figures cannot be computed for still draws, the strip then shows "—".
        try {
            quality = calc::beamQuality(spectrum, tables);
        } catch (const calc::CalcError &) {
            quality.reset();
        }
        yieldOnce();
        calc::convertQuantity(m_state, spectrum.width);
        plotCurve(m_state);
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

    m_graph->setCursorVisible(false);
    m_cursorEnergy->clear();
    m_cursorValue->clear();
    m_saveData->setEnabled(true);
    m_saveImage->setEnabled(true);
    m_cursor.CursorActive = 0;
    setSpectrumOptionsEnabled(false);
    const graph::Rgb curve = graph::paletteColor(m_cursor.CurveColor);
    m_qualityStrip->showSpectrum(QColor(curve.red, curve.green, curve.blue),
                                 briefConditions(m_state, m_filterNames), quality);
    emit spectrumDrawn();
}

void MainWindow::forgetResultFileIfWritten(const QByteArray &written)
{
    // A result file written by a draw that did not finish belongs to no spectrum on show.
    if (!written.isEmpty()) {
        m_resultDigest.clear();
    }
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
    // The options keep their choices in the state, the material filter dialog its filters here.
    request.waveform = m_state.RectifierMode;
    request.width = m_state.ChannelWidthMode;
    request.filters = m_filters;
    return request;
}

void MainWindow::fillState(calc::CalcState &state, const calc::Request &request,
                           const calc::Spectrum &spectrum, const calc::Tables &tables)
{
    state.TubeVoltage = request.kv;
    state.TargetAngle = request.angleDeg;
    state.InherentFilterAl = calc::cmFromMm(request.inherentAlMm);
    state.AddedFilterAl = calc::cmFromMm(request.addedAlMm);
    state.AddedFilterCu = calc::cmFromMm(request.addedCuMm);
    const int count = calc::channelCount(spectrum.width);
    calc::storeAttenuationTable(state, tables.columns, calc::tableLayout(spectrum.width).records);
    for (int i = 1; i <= count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        state.Spectrum[k] = spectrum.fluence[k];
        state.StepSpectrum[k] = spectrum.stepSpectrum[k];
    }
    state.SpectrumMax = spectrum.maximum;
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
