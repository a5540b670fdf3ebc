// Measured spectra laid over the main window's graph: dropped on it, or chosen through its
// right-click menu (graphMenuItems).

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "attenuationtable.h"
#include "beamquality.h"
#include "calcerror.h"
#include "calcerrortext.h"
#include "calculation.h"
#include "curvelist.h"
#include "graphview.h"
#include "mainwindow.h"
#include "measuredspectrum.h"
#include "messages.h"
#include "palette.h"
#include "plotmeasured.h"
#include "plotspectrum.h"
#include "qualitystrip.h"
#include "spectrumgrid.h"

namespace ui {

namespace {

/// The first local file a drag carries, empty when it carries none.
QString droppedFile(const QMimeData *mime)
{
    if (mime == nullptr || !mime->hasUrls()) {
        return {};
    }
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

} // namespace

void MainWindow::buildMeasuredOverlay()
{
    // Files dropped on the graph; the graph's menu offers the file dialog (graphMenuItems).
    m_graph->setAcceptDrops(true);
}

bool MainWindow::measuredDropEvent(QObject *watched, QEvent *event)
{
    if (watched != m_graph) {
        return false;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!m_calculating && !droppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString file = droppedFile(drop->mimeData());
        if (file.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        overlayMeasured(file);
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::chooseMeasuredSpectrum()
{
    if (m_calculating) {
        return;
    }
    const QString file = QFileDialog::getOpenFileName(
        this, tr("測定スペクトルを開く"), QString(),
        tr("スペクトル (*.mca *.MCA *.spe *.Spe *.SPE *.csv *.txt *.dat);;すべてのファイル (*)"));
    if (!file.isEmpty()) {
        overlayMeasured(file);
    }
}

bool MainWindow::overlayMeasured(const QString &path)
{
    if (m_calculating) {
        return false;
    }
    const calc::ChannelWidth width = m_state.ChannelWidthMode;
    calc::GridSpectrum grid;
    calc::AttenuationColumns table;
    std::optional<calc::BeamQuality> quality;
    try {
        const calc::MeasuredSpectrum spectrum = calc::readMeasuredSpectrum(
            std::filesystem::path(QFile::encodeName(path).toStdString()));
        table = calc::readAttenuationTable(calc::attenuationTablePath(width, {}),
                                           calc::tableLayout(width));
        grid = calc::rebin(spectrum, width);
        try {
            quality = calc::gridBeamQuality(grid, table);
        } catch (const calc::CalcError &) {
            quality.reset(); // the strip shows "—"
        }
    } catch (const calc::CalcError &error) {
        // The spectrum's own faults name it; the attenuation table's are the draw's messages.
        const bool spectrum = error.kind() == calc::ErrorKind::SpectrumMissing ||
                              error.kind() == calc::ErrorKind::SpectrumFormat;
        widgets::messages().warning(
            this, spectrum ? measuredErrorMessage(QFileInfo(path).fileName(), error)
                           : calcErrorMessage(error));
        return false;
    }

    const int color = graph::curveColorFromOptions(
        m_colour.red->isChecked(), m_colour.blue->isChecked(), m_colour.green->isChecked(),
        m_colour.magenta->isChecked(), m_colour.cyan->isChecked());
    graph::plotMeasured(*m_graph, graph::measuredCurve(grid, m_state, table), width, color);
    m_graph->update();

    // The graph now shows a curve on this width's grid in this quantity: both stay until reset.
    setSpectrumOptionsEnabled(false);
    m_saveImage->setEnabled(true);
    const graph::Rgb rgb = graph::paletteColor(color);
    const QString conditions = tr("測定スペクトル %1").arg(QFileInfo(path).fileName());
    m_qualityStrip->showSpectrum(QColor(rgb.red, rgb.green, rgb.blue), conditions, quality);
    // In the curve list and the saved images' conditions, in its own colour (the cursor keeps
    // reading the computed curve).
    m_curves.push_back({color, conditions, quality});
    if (m_curveList) {
        m_curveList->setCurves(m_curves);
    }
    return true;
}

} // namespace ui
