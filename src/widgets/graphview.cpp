/*
 * GraphView is a sunken panel around a fixed-size RGB image that drawing calls in user units paint
 * into. Each public drawing call first passes its arguments to `m_drawing`, then rasterises into
 * `m_image`. m_currentX and m_currentY hold the pen position that `print` and `lineTo` start from.
 * User coordinates scale to pixels by the image size over `m_userWidth` and `m_userHeight`.
 * Optional cursor lines are one-pixel child widgets over a mouse-transparent drawing area. Mouse
 * moves over the image are reported in user units.
 */
#include "graphview.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QStringList>

#include "graphframe.h"
#include "palette.h"

namespace widgets {

namespace {

/// 96 dpi: an 18 pt font is 24 pixels high in the image whatever the screen.
constexpr int kDotsPerMeter = 3780;

/// Lines are clipped to the drawing area widened by this many pixels before their ends are
/// converted to integers, so that the rasteriser never sees huge coordinates; the margin exceeds
/// any pen width, so nothing visible changes.
constexpr double kClipMargin = 64;

/// Cursor lines farther outside than this are parked here; they are off the area either way.
constexpr double kFarPixel = 100000;

// The palette index is resolved by `graph::paletteColor`; any range check is left to it.
QColor paletteQColor(int index)
{
    const graph::Rgb rgb = graph::paletteColor(index);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

/// Liang-Barsky clipping of the segment a-b to `r`; false when nothing of it lies inside.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &r)
{
    // t runs from 0 at a to 1 at b; an edge with p < 0 is entered and raises t0, one with p > 0 is
    // left and lowers t1. For a = (-10, 5), b = (10, 5) and a left edge at 0: p0 = -20 and q0 =
    // -10, so t0 = 0.5 and a becomes (0, 5).
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        // A segment parallel to this edge lies wholly outside it when q is negative; otherwise
        // this edge does not cut it.
        if (p[k] == 0) {
            if (q[k] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    // a is overwritten first, so b must be computed from a saved copy of the original start.
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

QPoint rounded(QPointF p)
{
    return QPoint(static_cast<int>(std::round(p.x())), static_cast<int>(std::round(p.y())));
}

} // namespace

GraphView::GraphView(QSize innerPixels, double userWidth, double userHeight,
                     CursorLines cursorLines, QWidget *parent)
    : QFrame(parent)
    , m_image(innerPixels, QImage::Format_RGB32)
    , m_userWidth(userWidth)
    , m_userHeight(userHeight)
{
    // The frame takes kBorder pixels on each side, so the widget is the image plus twice the
    // border each way.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFrame::setLineWidth(kBorder);
    setFixedSize(innerPixels + QSize(2 * kBorder, 2 * kBorder));
    // Tracking delivers moves without a pressed button, which mouseMovedUser depends on.
    setMouseTracking(true);
    m_image.setDotsPerMeterX(kDotsPerMeter);
    m_image.setDotsPerMeterY(kDotsPerMeter);
    m_image.fill(m_background);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("drawingArea"));
    m_area->setGeometry(QRect(QPoint(kBorder, kBorder), innerPixels));
    // The area and the cursor lines let mouse events through to GraphView, whose mouseMoveEvent
    // converts them.
    m_area->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (cursorLines == CursorLines::Shown) {
        const auto makeLine = [this](const QString &name) {
            auto *lineWidget = new QWidget(m_area);
            lineWidget->setObjectName(name);
            lineWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
            lineWidget->setAutoFillBackground(true);
            lineWidget->hide();
            return lineWidget;
        };
        // The lines start hidden and appear only after setCursorVisible(true).
        m_cursorVertical = makeLine(QStringLiteral("Line6"));
        m_cursorHorizontal = makeLine(QStringLiteral("Line7"));
        setCursorColor(graph::kBlack);
        placeCursorLines();
    }
}

// Results are rounded to whole pixels: with a user width of 6000 and an image 400 pixels wide, x =
// 1500 maps to 100.
QPointF GraphView::userToPixel(double x, double y) const
{
    return QPointF(std::round(x * m_image.width() / m_userWidth),
                   std::round(y * m_image.height() / m_userHeight));
}

// The inverse of userToPixel, without rounding, so fractional user positions come back.
QPointF GraphView::pixelToUser(QPointF pixel) const
{
    return QPointF(pixel.x() * m_userWidth / m_image.width(),
                   pixel.y() * m_userHeight / m_image.height());
}

// Both line pointers are set together in the constructor, so testing one covers both.
void GraphView::setCursorVisible(bool visible)
{
    if (m_cursorVertical == nullptr) {
        return;
    }
    m_cursorVertical->setVisible(visible);
    m_cursorHorizontal->setVisible(visible);
}

void GraphView::setCursorX(double userX)
{
    m_cursorX = userX;
    placeCursorLines();
}

void GraphView::setCursorY(double userY)
{
    m_cursorY = userY;
    placeCursorLines();
}

void GraphView::setCursorColor(int paletteIndex)
{
    if (m_cursorVertical == nullptr) {
        return;
    }
    for (QWidget *lineWidget : {m_cursorVertical, m_cursorHorizontal}) {
        QPalette colours = lineWidget->palette();
        colours.setColor(QPalette::Window, paletteQColor(paletteIndex));
        lineWidget->setPalette(colours);
    }
}

void GraphView::placeCursorLines()
{
    if (m_cursorVertical == nullptr) {
        return;
    }
    // The design ends of the lines: Line6 spans y 100..2100, Line7 spans x 1000..5500.
    const auto park = [](double pixel) {
        // A NaN cursor and any far value are clamped to ±kFarPixel, which keeps the int cast in
        // range while leaving the line off the area.
        return static_cast<int>(
            std::clamp(std::isnan(pixel) ? -kFarPixel : pixel, -kFarPixel, kFarPixel));
    };
    const QPointF topLeft = userToPixel(graph::kFrameLeft, graph::kFrameTop);
    const QPointF bottomRight = userToPixel(graph::kFrameRight, graph::kFrameBottom);
    const QPointF cursor = userToPixel(m_cursorX, m_cursorY);
    const int top = static_cast<int>(topLeft.y());
    const int left = static_cast<int>(topLeft.x());
    // The vertical line is one pixel wide; the +1 makes it cover both the top and the bottom frame
    // pixels.
    m_cursorVertical->setGeometry(park(cursor.x()), top, 1,
                                  static_cast<int>(bottomRight.y()) - top + 1);
    m_cursorHorizontal->setGeometry(left, park(cursor.y()),
                                    static_cast<int>(bottomRight.x()) - left + 1, 1);
}

// Clears the recorded calls as well as the image, and returns the pen to the origin.
void GraphView::clear()
{
    m_drawing.clear();
    m_image.fill(m_background);
    m_currentX = 0;
    m_currentY = 0;
    update();
}

// m_drawing receives the value as given, while the painter uses at least 1 pixel, so 0 or a
// negative width draws one-pixel lines.
void GraphView::setLineWidth(int pixels)
{
    m_drawing.setLineWidth(pixels);
    m_lineWidth = std::max(1, pixels);
}

void GraphView::line(double x1, double y1, double x2, double y2, int color)
{
    m_drawing.line(x1, y1, x2, y2, color);
    drawLine(x1, y1, x2, y2, color);
}

void GraphView::drawLine(double x1, double y1, double x2, double y2, int color)
{
    // The pen moves to the end point even when the segment is not drawn, matching how m_drawing is
    // fed.
    m_currentX = x2;
    m_currentY = y2;
    if (!finite(x1, y1) || !finite(x2, y2)) {
        return;
    }
    // Coordinates are scaled here without rounding, so that clipping works on exact values and
    // rounding happens only once, afterwards.
    QPointF a(x1 * m_image.width() / m_userWidth, y1 * m_image.height() / m_userHeight);
    QPointF b(x2 * m_image.width() / m_userWidth, y2 * m_image.height() / m_userHeight);
    const QRectF reach =
        QRectF(m_image.rect()).adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin);
    if (!clipSegment(a, b, reach)) {
        return;
    }
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        QPen(paletteQColor(color), m_lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawLine(rounded(a), rounded(b));
    update();
}

// The four edges go through drawLine, not line, so m_drawing records a single box. The last edge
// leaves the pen at (x1, y1), so it is reset to (x2, y2).
void GraphView::box(double x1, double y1, double x2, double y2, int color)
{
    m_drawing.box(x1, y1, x2, y2, color);
    drawLine(x1, y1, x2, y1, color);
    drawLine(x2, y1, x2, y2, color);
    drawLine(x2, y2, x1, y2, color);
    drawLine(x1, y2, x1, y1, color);
    m_currentX = x2;
    m_currentY = y2;
}

void GraphView::filledBox(double x1, double y1, double x2, double y2, int color)
{
    m_drawing.filledBox(x1, y1, x2, y2, color);
    m_currentX = x2;
    m_currentY = y2;
    if (!finite(x1, y1) || !finite(x2, y2)) {
        return;
    }
    // Corners are clamped before rounding so the int conversion stays in range.
    const auto limit = [](double pixel) { return std::clamp(pixel, -kFarPixel, kFarPixel); };
    const QPointF a = userToPixel(x1, y1);
    const QPointF b = userToPixel(x2, y2);
    // normalized() accepts the corners in either order, and QRect's inclusive corners fill both
    // corner pixels.
    const QRect area = QRect(rounded(QPointF(limit(a.x()), limit(a.y()))),
                             rounded(QPointF(limit(b.x()), limit(b.y()))))
                           .normalized();
    QPainter painter(&m_image);
    painter.fillRect(area, paletteQColor(color));
    update();
}

// Only moves the pen; nothing is drawn.
void GraphView::setCurrentPosition(double x, double y)
{
    m_drawing.setCurrentPosition(x, y);
    m_currentX = x;
    m_currentY = y;
}

// The widget's font, with antialiasing turned off, so the text in the image has hard pixel edges.
QFont GraphView::imageFont() const
{
    QFont printed = font();
    printed.setStyleStrategy(QFont::NoAntialias);
    return printed;
}

graph::SvgFont GraphView::svgFont() const
{
    const QFont printed = imageFont();
    // Integer metrics, as print() places its text by them.
    const QFontMetrics metrics(printed, &m_image);
    // The requested family comes first, then the one Qt actually matched if it differs, each
    // quoted, then the generic serif.
    QStringList families{printed.family()};
    const QString substitute = QFontInfo(printed).family();
    if (!families.contains(substitute)) {
        families.append(substitute);
    }
    for (QString &family : families) {
        family = QLatin1Char('\'') + family + QLatin1Char('\'');
    }
    families.append(QStringLiteral("serif"));
    graph::SvgFont svg;
    svg.family = families.join(QStringLiteral(", ")).toStdString();
    constexpr double kInchesPerMeter = 0.0254;
    constexpr double kPointsPerInch = 72;
    // Points convert to pixels at the image's resolution, rounded to a tenth: 9.75 pt at 3780 dots
    // per metre is 9.75 × 96.012 / 72 ≈ 13.0.
    const double pixels =
        printed.pointSizeF() * m_image.dotsPerMeterY() * kInchesPerMeter / kPointsPerInch;
    svg.pixelSize = std::round(pixels * 10) / 10;
    svg.italic = printed.italic();
    svg.ascent = metrics.ascent();
    svg.lineHeight = metrics.height();
    svg.averageWidth = metrics.averageCharWidth();
    return svg;
}

double GraphView::textWidth(const std::string &text) const
{
    // Measured on the image itself, whose resolution the printed text is laid out in.
    const QFontMetricsF metrics(imageFont(), &m_image);
    // The pixel advance is converted back to user units by the image width.
    return metrics.horizontalAdvance(QString::fromStdString(text)) * m_userWidth / m_image.width();
}

void GraphView::print(const std::string &text)
{
    // The text's top sits at the pen position; adding the ascent gives the baseline drawText
    // expects.
    m_drawing.print(text);
    QPainter painter(&m_image);
    painter.setFont(imageFont());
    const QFontMetrics metrics = painter.fontMetrics();
    if (finite(m_currentX, m_currentY)) {
        const QPointF corner = userToPixel(m_currentX, m_currentY);
        if (std::fabs(corner.x()) < kFarPixel && std::fabs(corner.y()) < kFarPixel) {
            painter.setPen(m_textColor);
            painter.drawText(rounded(corner) + QPoint(0, metrics.ascent()),
                             QString::fromStdString(text));
        }
    }
    // The pen moves down one line height in user units even when nothing was drawn; X is
    // unchanged, so successive prints stack.
    m_currentY += metrics.height() * m_userHeight / m_image.height();
    update();
}

void GraphView::setPoint(double x, double y, int color)
{
    m_drawing.setPoint(x, y, color);
    m_currentX = x;
    m_currentY = y;
    if (!finite(x, y)) {
        return;
    }
    const QPointF p = userToPixel(x, y);
    if (std::fabs(p.x()) > kFarPixel || std::fabs(p.y()) > kFarPixel) {
        return;
    }
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The pen width makes the point a square m_lineWidth pixels across.
    painter.setPen(QPen(paletteQColor(color), m_lineWidth, Qt::SolidLine, Qt::SquareCap));
    painter.drawPoint(rounded(p));
    update();
}

void GraphView::lineTo(double x, double y, int color)
{
    m_drawing.lineTo(x, y, color);
    // Draws from the current pen position, which drawLine then moves to (x, y).
    drawLine(m_currentX, m_currentY, x, y, color);
}

void GraphView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), m_image);
    }
    QFrame::paintEvent(event);
}

void GraphView::mouseMoveEvent(QMouseEvent *event)
{
    // The position is taken relative to the image's corner inside the border; moves over the
    // border emit nothing.
    const QPointF pixel = event->position() - QPointF(contentsRect().topLeft());
    if (pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < m_image.width() &&
        pixel.y() < m_image.height()) {
        const QPointF user = pixelToUser(pixel);
        emit mouseMovedUser(user.x(), user.y());
    }
    event->accept();
}

} // namespace widgets
