#include "arrowicon.h"

#include <QPainter>
#include <QPolygonF>

namespace dialogs {

QPixmap rightArrowPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A shaft over the middle third of the height, then a head over the right half of the width
    // spanning almost the full height.
    const double s = size;
    const QPolygonF arrow{{0.08 * s, 0.36 * s}, {0.50 * s, 0.36 * s}, {0.50 * s, 0.12 * s},
                          {0.92 * s, 0.50 * s}, {0.50 * s, 0.88 * s}, {0.50 * s, 0.64 * s},
                          {0.08 * s, 0.64 * s}};
    painter.setPen(QPen(QColor(0, 0, 128), 1.0));
    painter.setBrush(QColor(0, 96, 224));
    painter.drawPolygon(arrow);
    return pixmap;
}

} // namespace dialogs
