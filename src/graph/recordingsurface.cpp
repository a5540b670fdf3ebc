/*
 * Implements a Surface that turns each drawing call into one line of text in a list, so tests can
 * compare drawings. Coordinates pass through shortNumber and colours become "c" plus the index.
 * textWidth records nothing; it counts UTF-8 code points and multiplies by the set character
 * width.
 */
#include "recordingsurface.h"

#include <cmath>
#include <cstdio>

namespace graph {

namespace {

std::string point(double x, double y)
{
    return shortNumber(x) + "," + shortNumber(y);
}

std::string color(int index)
{
    return " c" + std::to_string(index);
}

} // namespace

std::string shortNumber(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    std::string text(buffer);
    // Trailing zeros of the six-decimal form go first, then a bare point: 1300.000000 becomes 1300
    // and 1009.500000 becomes 1009.5. For finite values %.6f always writes a point, so the loop
    // stops before the text is empty.
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // A small negative such as -0.0000001 rounds to -0.000000 and would otherwise print as -0.
    if (text == "-0") {
        text = "0";
    }
    return text;
}

void RecordingSurface::clear()
{
    m_calls.emplace_back("clear");
}

void RecordingSurface::setLineWidth(int pixels)
{
    m_calls.push_back("width " + std::to_string(pixels));
}

void RecordingSurface::line(double x1, double y1, double x2, double y2, int c)
{
    m_calls.push_back("line " + point(x1, y1) + " -> " + point(x2, y2) + color(c));
}

void RecordingSurface::box(double x1, double y1, double x2, double y2, int c)
{
    m_calls.push_back("box " + point(x1, y1) + " -> " + point(x2, y2) + color(c));
}

void RecordingSurface::filledBox(double x1, double y1, double x2, double y2, int c)
{
    m_calls.push_back("fill " + point(x1, y1) + " -> " + point(x2, y2) + color(c));
}

void RecordingSurface::setCurrentPosition(double x, double y)
{
    m_calls.push_back("pos " + point(x, y));
}

void RecordingSurface::print(const std::string &text)
{
    m_calls.push_back("print " + text);
}

double RecordingSurface::textWidth(const std::string &text) const
{
    double codePoints = 0;
    for (const char c : text) {
        // Every byte but a UTF-8 continuation byte starts a code point.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++codePoints;
        }
    }
    return codePoints * m_charWidth;
}

void RecordingSurface::setPoint(double x, double y, int c)
{
    m_calls.push_back("point " + point(x, y) + color(c));
}

void RecordingSurface::lineTo(double x, double y, int c)
{
    m_calls.push_back("lineto " + point(x, y) + color(c));
}

} // namespace graph
