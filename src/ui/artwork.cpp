/*
 * Paints the program's three 32 x 32 pictures with QPainter. Each starts from the transparent
 * pixmap of emptyPicture, switches on antialiasing and draws its shapes in order, so later shapes
 * cover earlier ones where they overlap. Coordinates are pixel positions in the 32-pixel square.
 */
#include "artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ui {

namespace {

constexpr int kSide = 32;

QPixmap emptyPicture()
{
    // Filled transparent so that every pixel left unpainted stays see-through.
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

QPixmap windowIconPicture()
{
    QPixmap picture = emptyPicture();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(QColor(0, 0, 192));
    // Starting at 0.5 with a side of 31 puts the one-pixel outline on pixel centres from 0.5 to
    // 31.5, a sharp border around the full square.
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);

    // Tube envelope with cathode and anode.
    p.setPen(QPen(QColor(192, 255, 255), 1.2));
    // Alpha 60 of 255 lets the blue background show through the envelope.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(5, 4, 22, 10));
    p.setPen(QPen(QColor(255, 255, 192), 2));
    // The two strokes at y = 9 stick out of both ends of the envelope, which spans x 5 to 27.
    p.drawLine(QPointF(2, 9), QPointF(8, 9));
    p.drawLine(QPointF(24, 9), QPointF(30, 9));
    p.setBrush(QColor(255, 255, 0));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(19, 6), QPointF(23, 6), QPointF(19, 12)}));

    // A spectrum: a smooth hump with two characteristic lines.
    QPainterPath curve(QPointF(4, 29));
    // The path starts at (4, 29) and ends at (28, 29), so the hump rises from and returns to one
    // baseline; its control points pull the peak to the left.
    curve.cubicTo(QPointF(8, 14), QPointF(14, 16), QPointF(28, 29));
    p.setPen(QPen(QColor(255, 64, 64), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // The two vertical strokes at x = 17 and 19 are the lines, drawn with the curve's pen.
    p.drawLine(QPointF(17, 22), QPointF(17, 15));
    p.drawLine(QPointF(19, 24), QPointF(19, 18));
    return picture;
}

QPixmap dogPicture()
{
    QPixmap picture = emptyPicture();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fur(176, 112, 48);
    const QColor dark(96, 56, 24);

    p.setPen(QPen(dark, 1));
    p.setBrush(fur);
    // Tail, body, legs.
    p.drawEllipse(QRectF(24, 14, 6, 4));
    // Drawn after the tail, the body covers the tail's left end.
    p.drawEllipse(QRectF(11, 14, 17, 13));
    p.drawRoundedRect(QRectF(12, 24, 4, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(22, 24, 4, 7), 1.5, 1.5);
    // Head with ears and muzzle.
    p.drawEllipse(QRectF(3, 5, 13, 12));
    p.setBrush(dark);
    // The ears are painted after the head so they lie over its upper corners.
    p.drawEllipse(QRectF(2, 4, 5, 9));
    p.drawEllipse(QRectF(12, 4, 5, 9));
    p.setBrush(QColor(232, 200, 150));
    p.drawEllipse(QRectF(5, 11, 8, 6));
    // Eyes, nose, collar.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(6, 8.5, 2, 2));
    p.drawEllipse(QRectF(11, 8.5, 2, 2));
    p.drawEllipse(QRectF(8, 11.5, 3, 2));
    p.setBrush(QColor(220, 0, 0));
    p.drawRect(QRectF(5, 17, 9, 2));
    return picture;
}

QPixmap exitSignPicture()
{
    QPixmap picture = emptyPicture();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(0, 96, 0), 1));
    p.setBrush(QColor(0, 160, 64));
    // The sign spans y 3.5 to 28.5, leaving transparent strips above and below it.
    p.drawRoundedRect(QRectF(0.5, 3.5, 31, 25), 3, 3);

    // A door frame on the right, open.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(20, 7, 8, 18));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(20, 7), QPointF(25, 9), QPointF(25, 27), QPointF(20, 25)}));

    // The arrow pointing towards the door.
    p.setPen(Qt::NoPen);
    // Seven points: a shaft from x 3 to 11 and a head whose tip at (18, 16) points right towards
    // the door.
    p.drawPolygon(QPolygonF({QPointF(3, 14), QPointF(11, 14), QPointF(11, 10), QPointF(18, 16),
                             QPointF(11, 22), QPointF(11, 18), QPointF(3, 18)}));
    return picture;
}

} // namespace ui
