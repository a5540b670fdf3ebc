#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPointF>
#include <QSize>

#include "drawinglog.h"
#include "surface.h"
#include "svgsurface.h"

class QMouseEvent;
class QPaintEvent;

namespace widgets {

/// A picture box: a sunken 3-D border two pixels wide around a drawing area backed by a persistent
/// QImage, drawn in a user scale (userWidth x userHeight units across the drawing area, origin at
/// its top-left, y down). Everything drawn stays in image(); paintEvent only shows it.
///
/// Mapping: a user point (x, y) lands on pixel (round(x * w / userWidth), round(y * h /
/// userHeight)) of the w x h drawing area, rounded half away from zero, before anything is drawn,
/// so a picture depends only on the user coordinates. Lines are drawn between these pixel centres
/// without antialiasing, with pens of the set width in pixels, in the palette's exact colours: a
/// width-1 line through pixel column p covers column p alone, a width-2 line columns p - 1 and p
/// (rows likewise). Lines reaching far outside the area are cut at its neighbourhood first, so
/// the picture only loses what lies outside. Operations with a coordinate that is not a number
/// draw nothing (the current position still moves).
///
/// Text is printed in the widget's font (setFont) and text colour, top-left corner at the current
/// position; afterwards the current position moves to the next line (x kept, y one line height
/// further down).
///
/// With CursorLines::Shown the drawing area carries the two cursor lines `Line6` (vertical, from
/// y 100 to 2100) and `Line7` (horizontal, from x 1000 to 5500) of the spectrum graph: one-pixel
/// child widgets over the image, never drawn into it, hidden at start, transparent for the mouse.
class GraphView final : public QFrame, public graph::Surface
{
    Q_OBJECT

public:
    enum class CursorLines
    {
        None,
        Shown
    };

    static constexpr int kBorder = 2;

    /// `innerPixels`: size of the drawing area (the widget is 2 * kBorder larger each way).
    GraphView(QSize innerPixels, double userWidth, double userHeight, CursorLines cursorLines,
              QWidget *parent = nullptr);

    /// The persistent image of the drawing area (RGB32).
    const QImage &image() const { return m_image; }

    /// Every drawing operation since the last clear, to draw the same picture elsewhere.
    const graph::DrawingLog &drawing() const { return m_drawing; }

    /// The widget's font as an SVG drawing of this view prints it, with its metrics in the
    /// image's pixels.
    graph::SvgFont svgFont() const;

    /// The drawing area as a widget: children placed on it use drawing-area pixel coordinates.
    /// It lets mouse moves through to the view.
    QWidget *drawingArea() const { return m_area; }

    /// Pixel of the drawing area for a user point, rounded as described above.
    QPointF userToPixel(double x, double y) const;
    /// User point of a drawing-area pixel position (no rounding).
    QPointF pixelToUser(QPointF pixel) const;

    /// The user scale across and down the drawing area.
    double userWidth() const { return m_userWidth; }

    double userHeight() const { return m_userHeight; }

    void setBackgroundColor(const QColor &color) { m_background = color; }

    void setTextColor(const QColor &color) { m_textColor = color; }

    QColor backgroundColor() const { return m_background; }

    /// Cursor lines; calls are ignored when the view has none.
    void setCursorVisible(bool visible);
    /// x of the vertical line `Line6`, user units.
    void setCursorX(double userX);
    /// y of the horizontal line `Line7`, user units (may lie outside the frame or the area).
    void setCursorY(double userY);
    /// Colour of both lines as a palette index.
    void setCursorColor(int paletteIndex);

    void clear() override;
    void setLineWidth(int pixels) override;
    void line(double x1, double y1, double x2, double y2, int color) override;
    void box(double x1, double y1, double x2, double y2, int color) override;
    void filledBox(double x1, double y1, double x2, double y2, int color) override;
    void setCurrentPosition(double x, double y) override;
    void print(const std::string &text) override;
    double textWidth(const std::string &text) const override;
    void setPoint(double x, double y, int color) override;
    void lineTo(double x, double y, int color) override;

signals:
    /// The pointer moved over the drawing area; position in user units.
    void mouseMovedUser(double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    /// The widget's font as text is printed into the image: without antialiasing.
    QFont imageFont() const;
    QPoint toPixel(double x, double y) const;
    /// A line into the image alone (not recorded): the one step of line, box and lineTo.
    void drawLine(double x1, double y1, double x2, double y2, int color);
    void placeCursorLines();

    QImage m_image;
    graph::DrawingLog m_drawing;
    double m_userWidth;
    double m_userHeight;
    QColor m_background = Qt::white;
    QColor m_textColor = Qt::black;
    int m_lineWidth = 1;
    double m_currentX = 0;
    double m_currentY = 0;
    double m_cursorX = 0;
    double m_cursorY = 0;
    QWidget *m_area = nullptr;
    QWidget *m_cursorVertical = nullptr;
    QWidget *m_cursorHorizontal = nullptr;
};

} // namespace widgets
