#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "curverecord.h"

namespace widgets {
class GraphView;
}

namespace ui {

/// One line per curve, oldest first: "<n>: <conditions>; <figures>" (the figures as the strip
/// writes them), in the interface's language.
QStringList curveDescriptions(const CurveRecords &curves);

/// The graph's image with the curves' conditions as PNG text chunks: "Software" (Kestrane and
/// its version), "Title", and "Curve <n>" per curve (`curveDescriptions`), oldest first.
QImage imageWithConditions(const QImage &image, const CurveRecords &curves);

/// The graph drawn again as an SVG document (UTF-8): what `view` has drawn since its last
/// clear, in its pixel size, colours and font, with the curves' descriptions in `<desc>`.
QByteArray graphSvg(const widgets::GraphView &view, const CurveRecords &curves);

/// Writes `bytes` to `path` through a temporary file in the same folder renamed into place, so
/// the target is either replaced whole or left as it was. Returns an empty text on success,
/// else the reason in the interface's language.
QString writeWhole(const QString &path, const QByteArray &bytes);

} // namespace ui
