// The graph's context menu: copy the image, save it as PNG or SVG, and the curve list.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>

#include "curvelist.h"
#include "errortext.h"
#include "graphexport.h"
#include "graphview.h"
#include "mainwindow.h"
#include "messages.h"
#include "savename.h"
#include "savepaths.h"

namespace ui {

// Builds the menu entries afresh on each call: an object name, a caption marked for translation in
// the "ui::GraphMenu" context, and a callback that captures this window, so the callbacks can run
// only while the window exists.
std::vector<GraphMenuItem> MainWindow::graphMenuItems()
{
    return {
        {"CopyImage", QT_TRANSLATE_NOOP("ui::GraphMenu", "画像をコピー"),
         [this] { copyGraphImage(); }},
        {"SavePng", QT_TRANSLATE_NOOP("ui::GraphMenu", "PNG で保存…"),
         [this] { saveGraphAs(QStringLiteral("png")); }},
        {"SaveSvg", QT_TRANSLATE_NOOP("ui::GraphMenu", "SVG で保存…"),
         [this] { saveGraphAs(QStringLiteral("svg")); }},
        {"CurveListItem", QT_TRANSLATE_NOOP("ui::GraphMenu", "曲線一覧…"),
         [this] { openCurveList(); }},
        {"OverlayMeasured", QT_TRANSLATE_NOOP("ui::GraphMenu", "測定スペクトルを重ねる…"),
         [this] { chooseMeasuredSpectrum(); }},
    };
}

void MainWindow::showGraphMenu(const QPoint &position)
{
    // A new item list and menu are built for every popup, so the entries always reflect
    // graphMenuItems as it stands.
    const std::vector<GraphMenuItem> items = graphMenuItems();
    QMenu *menu = buildGraphMenu(this, items);
    // popup needs screen coordinates, so the position, given in the graph widget's own
    // coordinates, is mapped first; popup shows the menu without waiting for a choice.
    menu->popup(m_graph->mapToGlobal(position));
}

void MainWindow::copyGraphImage()
{
    // The clipboard gets the graph image passed through imageWithConditions together with the
    // recorded curves, not the bare widget image.
    QApplication::clipboard()->setImage(imageWithConditions(m_graph->image(), m_curves));
}

void MainWindow::saveGraphAs(const QString &suffix)
{
    // Only "svg" picks the SVG filter and, below, the SVG writer; any other suffix is treated as
    // PNG.
    const QString filter =
        suffix == QLatin1String("svg") ? tr("SVG 画像 (*.svg)") : tr("PNG 画像 (*.png)");
    QString path = widgets::askSaveName(this, tr("グラフを保存"), QDir::currentPath(), filter);
    if (path.isEmpty()) {
        return;
    }
    // The comparison ignores case, so "graph.PNG" is kept as typed while "graph" becomes
    // "graph.png" and "graph.jpg" becomes "graph.jpg.png".
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) {
        path += QLatin1Char('.') + suffix;
    }
    // Runs after the suffix is added, so the check sees the final name; a false answer abandons
    // the save with nothing written.
    if (!dialogs::mayWriteTo(this, QFileInfo(path).fileName(), path, QDir::currentPath())) {
        return;
    }
    // The whole file is built in memory first and written in one call; writeWhole reports a
    // problem as a non-empty text.
    QByteArray bytes;
    if (suffix == QLatin1String("svg")) {
        bytes = graphSvg(*m_graph, m_curves);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "PNG").write(imageWithConditions(m_graph->image(), m_curves));
    }
    if (const QString failure = writeWhole(path, bytes); !failure.isEmpty()) {
        widgets::messages().warning(this, dialogs::saveErrorMessage(path, failure));
        return;
    }
    widgets::messages().information(this, tr("グラフを %1 に保存しました。").arg(path));
}

// The curve list window is created on first use and then reused; recordCurve and forgetCurves keep
// its list in step with m_curves while it exists.
void MainWindow::openCurveList()
{
    if (!m_curveList) {
        m_curveList = new CurveListWindow(this);
        m_curveList->setCurves(m_curves);
    }
    m_curveList->open();
}

void MainWindow::recordCurve(const QString &conditions,
                             const std::optional<calc::BeamQuality> &quality)
{
    // The curve is stored with the colour in m_cursor.CurveColor at this moment, appended so the
    // list runs in drawing order.
    m_curves.push_back({m_cursor.CurveColor, conditions, quality});
    if (m_curveList) {
        m_curveList->setCurves(m_curves);
    }
}

// The empty list is also pushed to an existing curve list window so it does not keep showing
// cleared curves.
void MainWindow::forgetCurves()
{
    m_curves.clear();
    if (m_curveList) {
        m_curveList->setCurves(m_curves);
    }
}

} // namespace ui
