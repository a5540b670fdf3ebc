/*
 * Turns the graph into exported forms: numbered text lines describing its curves, a copy of its
 * image tagged with those lines, and an SVG replay of its drawing. `writeWhole` stores the
 * resulting bytes through `QSaveFile`.
 */
#include "graphexport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QSaveFile>

#include "graphview.h"
#include "kestraneversion.h"
#include "qualitystrip.h"
#include "reasons.h"
#include "svgsurface.h"

namespace ui {

namespace {

QString title()
{
    // The title is translated in its own context, so the PNG tags and the SVG carry the same title
    // in the interface language.
    return QCoreApplication::translate("ui::GraphExport", "診断Ｘ線スペクトル (Tucker の式)");
}

} // namespace

QStringList curveDescriptions(const CurveRecords &curves)
{
    QStringList lines;
    int number = 1;
    for (const CurveRecord &curve : curves) {
        // The multi-argument `arg` fills %2 and %3 in one pass, so a '%' inside the conditions
        // text is not substituted again; the first curve reads "1: ...; ...".
        lines.append(QStringLiteral("%1: %2; %3")
                         .arg(number++)
                         .arg(curve.conditions, qualityFigures(curve.quality)));
    }
    return lines;
}

QImage imageWithConditions(const QImage &image, const CurveRecords &curves)
{
    QImage tagged = image;
    tagged.setText(QStringLiteral("Software"), QStringLiteral("Kestrane " KESTRANE_VERSION));
    tagged.setText(QStringLiteral("Title"), title());
    int number = 1;
    for (const QString &line : curveDescriptions(curves)) {
        // The keys are "Curve 1", "Curve 2" and so on, in list order.
        tagged.setText(QStringLiteral("Curve %1").arg(number++), line);
    }
    return tagged;
}

QByteArray graphSvg(const widgets::GraphView &view, const CurveRecords &curves)
{
    const QSize size = view.image().size();
    // The SVG takes the image's pixel size and the view's user extent, so replayed coordinates map
    // the same way as on screen.
    graph::SvgSurface svg(size.width(), size.height(), view.userWidth(), view.userHeight(),
                          view.svgFont());
    view.drawing().replay(svg);
    const std::string document = svg.document(
        title().toStdString(), curveDescriptions(curves).join(QLatin1Char('\n')).toStdString());
    return QByteArray::fromStdString(document);
}

QString writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return widgets::fileReason(file);
    }
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before `cancelWriting` discards the temporary file.
        const QString reason = widgets::fileReason(file);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return widgets::fileReason(file);
    }
    return {};
}

} // namespace ui
