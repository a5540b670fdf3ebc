/*
 * Records each surface call as one flat row of six numbers in m_rows: operation code, four
 * arguments with unused ones zero, and colour. The page replays these rows. Printed texts go to
 * m_texts, and their row carries only the index. forget drops both lists together.
 */
#include "canvassurface.h"

namespace web {

void CanvasSurface::forget()
{
    m_rows.clear();
    m_texts.clear();
}

void CanvasSurface::add(Operation op, double a, double b, double c, double d, int color)
{
    m_rows.insert(m_rows.end(), {static_cast<double>(op), a, b, c, d, static_cast<double>(color)});
}

void CanvasSurface::clear()
{
    add(Clear, 0, 0, 0, 0, 0);
}

void CanvasSurface::setLineWidth(int pixels)
{
    add(LineWidth, pixels, 0, 0, 0, 0);
}

void CanvasSurface::line(double x1, double y1, double x2, double y2, int color)
{
    add(Line, x1, y1, x2, y2, color);
}

void CanvasSurface::box(double x1, double y1, double x2, double y2, int color)
{
    add(Box, x1, y1, x2, y2, color);
}

void CanvasSurface::filledBox(double x1, double y1, double x2, double y2, int color)
{
    add(FilledBox, x1, y1, x2, y2, color);
}

void CanvasSurface::setCurrentPosition(double x, double y)
{
    add(Position, x, y, 0, 0, 0);
}

void CanvasSurface::print(const std::string &text)
{
    // The index is read before the push, so it names the new text: the first print after forget
    // gets 0.
    add(Print, static_cast<double>(m_texts.size()), 0, 0, 0, 0);
    m_texts.push_back(text);
}

double CanvasSurface::textWidth(const std::string &text) const
{
    double codePoints = 0;
    for (const char c : text) {
        // Skips UTF-8 continuation bytes (10xxxxxx), so each code point counts once: "é" is two
        // bytes, one count, 60 units at the default width.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++codePoints;
        }
    }
    return codePoints * m_charWidth;
}

void CanvasSurface::setPoint(double x, double y, int color)
{
    add(Point, x, y, 0, 0, color);
}

void CanvasSurface::lineTo(double x, double y, int color)
{
    add(LineTo, x, y, 0, 0, color);
}

} // namespace web
