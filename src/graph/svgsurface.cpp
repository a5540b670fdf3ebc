/*
 * Builds an SVG document from Surface calls by storing one XML element string per operation, with
 * user coordinates scaled to pixels. Consecutive lineTo calls gather into a pending path string.
 * endPath turns that string into a <path> element when another operation, a colour or width
 * change, or a non-finite point arrives. clear() resets the element list to a white background
 * rectangle, and the constructor calls it so every document starts with one. document() writes any
 * pending path from a copy and stays const.
 */
#include "svgsurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "palette.h"

namespace graph {

namespace {

/// A coordinate or length to three decimals, trailing zeros dropped.
std::string num(double value)
{
    // Example: 12.5 prints as 12.500 and is trimmed to 12.5; 7 becomes 7; -0.0004 rounds to
    // -0.000, trims to -0 and is returned as 0.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text(buffer);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string colour(int index)
{
    const Rgb rgb = paletteColor(index);
    char buffer[8];
    // Each component is masked to one byte, so the seven characters of #rrggbb plus the terminator
    // fit the eight-byte buffer.
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", rgb.red & 0xFF, rgb.green & 0xFF,
                  rgb.blue & 0xFF);
    return buffer;
}

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

} // namespace

std::string xmlEscaped(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Other bytes below 0x20 are dropped. Bytes from 0x80 up pass unchanged, which keeps
            // UTF-8 sequences whole.
            if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                out += c;
            }
            break;
        }
    }
    return out;
}

SvgSurface::SvgSurface(int widthPixels, int heightPixels, double userWidth, double userHeight,
                       SvgFont font)
    : m_width(widthPixels)
    , m_height(heightPixels)
    , m_userWidth(userWidth)
    , m_userHeight(userHeight)
    , m_font(std::move(font))
{
    clear();
}

double SvgSurface::px(double x) const
{
    // Example: with 600 pixels across 6000 user units, x 1300 maps to 130.
    return x * m_width / m_userWidth;
}

double SvgSurface::py(double y) const
{
    return y * m_height / m_userHeight;
}

void SvgSurface::endPath()
{
    // With nothing pending, no element is written. Otherwise the path uses the colour and width
    // captured when it began, not the current line width.
    if (!m_path.empty()) {
        m_elements.push_back("<path d=\"" + m_path + "\" fill=\"none\" stroke=\"" +
                             colour(m_pathColor) + "\" stroke-width=\"" +
                             std::to_string(m_pathWidth) +
                             "\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"/>");
        m_path.clear();
    }
}

std::string SvgSurface::document(const std::string &title, const std::string &description) const
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      std::to_string(m_width) + "\" height=\"" + std::to_string(m_height) +
                      "\" viewBox=\"0 0 " + std::to_string(m_width) + " " +
                      std::to_string(m_height) + "\">\n";
    svg += "<title>" + xmlEscaped(title) + "</title>\n";
    svg += "<desc>" + xmlEscaped(description) + "</desc>\n";
    for (const std::string &element : m_elements) {
        svg += element + "\n";
    }
    // An unfinished lineTo run is not yet in m_elements. Ending it on a copy keeps this method
    // const and leaves the path open for further lineTo calls.
    if (!m_path.empty()) {
        SvgSurface copy = *this;
        copy.endPath();
        svg += copy.m_elements.back() + "\n";
    }
    svg += "</svg>\n";
    return svg;
}

void SvgSurface::clear()
{
    m_elements.clear();
    m_path.clear();
    m_currentX = 0;
    m_currentY = 0;
    m_elements.push_back("<rect x=\"0\" y=\"0\" width=\"" + std::to_string(m_width) +
                         "\" height=\"" + std::to_string(m_height) + "\" fill=\"" + colour(kWhite) +
                         "\"/>");
}

void SvgSurface::setLineWidth(int pixels)
{
    // Widths below 1, including 0 and negatives, are raised to 1.
    m_lineWidth = std::max(1, pixels);
}

void SvgSurface::line(double x1, double y1, double x2, double y2, int color)
{
    endPath();
    // The current point moves even when the line is skipped for a non-finite coordinate.
    m_currentX = x2;
    m_currentY = y2;
    if (!finite(x1, y1) || !finite(x2, y2)) {
        return;
    }
    m_elements.push_back("<line x1=\"" + num(px(x1)) + "\" y1=\"" + num(py(y1)) + "\" x2=\"" +
                         num(px(x2)) + "\" y2=\"" + num(py(y2)) + "\" stroke=\"" + colour(color) +
                         "\" stroke-width=\"" + std::to_string(m_lineWidth) +
                         "\" stroke-linecap=\"square\"/>");
}

void SvgSurface::box(double x1, double y1, double x2, double y2, int color)
{
    line(x1, y1, x2, y1, color);
    line(x2, y1, x2, y2, color);
    line(x2, y2, x1, y2, color);
    line(x1, y2, x1, y1, color);
    // The four sides leave the current point at (x1, y1); this moves it to the second corner,
    // where a single line() would leave it.
    m_currentX = x2;
    m_currentY = y2;
}

void SvgSurface::filledBox(double x1, double y1, double x2, double y2, int color)
{
    endPath();
    m_currentX = x2;
    m_currentY = y2;
    if (!finite(x1, y1) || !finite(x2, y2)) {
        return;
    }
    // The corners may come in either order: the smaller pixel coordinates become the origin and
    // the absolute differences the size.
    const double left = std::min(px(x1), px(x2));
    const double top = std::min(py(y1), py(y2));
    m_elements.push_back("<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" +
                         num(std::fabs(px(x2) - px(x1))) + "\" height=\"" +
                         num(std::fabs(py(y2) - py(y1))) + "\" fill=\"" + colour(color) + "\"/>");
}

void SvgSurface::setCurrentPosition(double x, double y)
{
    endPath();
    m_currentX = x;
    m_currentY = y;
}

void SvgSurface::print(const std::string &text)
{
    endPath();
    if (finite(m_currentX, m_currentY)) {
        m_elements.push_back("<text x=\"" + num(px(m_currentX)) + "\" y=\"" +
                             num(py(m_currentY) + m_font.ascent) + "\" font-family=\"" +
                             xmlEscaped(m_font.family) + "\" font-size=\"" + num(m_font.pixelSize) +
                             "\"" + (m_font.italic ? " font-style=\"italic\"" : "") + " fill=\"" +
                             colour(kBlack) + "\" xml:space=\"preserve\">" + xmlEscaped(text) +
                             "</text>");
    }
    // The position advances one line in user units even when nothing was printed. Example: 28
    // pixels with 250 pixels over 2500 user units is 280 units.
    m_currentY += m_font.lineHeight * m_userHeight / m_height;
}

double SvgSurface::textWidth(const std::string &text) const
{
    double codePoints = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++codePoints;
        }
    }
    // Example: 5 code points at 11 pixels each, with 600 pixels for 6000 units, is 550 units.
    return codePoints * m_font.averageWidth * m_userWidth / m_width;
}

void SvgSurface::setPoint(double x, double y, int color)
{
    endPath();
    m_currentX = x;
    m_currentY = y;
    if (!finite(x, y)) {
        return;
    }
    // The square is centred on the point: at width 2 its corner sits one pixel up and left.
    const double half = m_lineWidth / 2.0;
    m_elements.push_back("<rect x=\"" + num(px(x) - half) + "\" y=\"" + num(py(y) - half) +
                         "\" width=\"" + std::to_string(m_lineWidth) + "\" height=\"" +
                         std::to_string(m_lineWidth) + "\" fill=\"" + colour(color) + "\"/>");
}

void SvgSurface::lineTo(double x, double y, int color)
{
    const bool from = finite(m_currentX, m_currentY);
    const bool to = finite(x, y);
    // A non-finite end or start point closes the pending path and draws nothing. The next finite
    // lineTo starts a new path from the updated position.
    if (!from || !to) {
        endPath();
    } else {
        // One path has one stroke, so a change of colour or width has to start a new element.
        if (!m_path.empty() && (color != m_pathColor || m_lineWidth != m_pathWidth)) {
            endPath();
        }
        if (m_path.empty()) {
            m_path = "M" + num(px(m_currentX)) + " " + num(py(m_currentY));
            m_pathColor = color;
            m_pathWidth = m_lineWidth;
        }
        m_path += " L" + num(px(x)) + " " + num(py(y));
    }
    m_currentX = x;
    m_currentY = y;
}

} // namespace graph
