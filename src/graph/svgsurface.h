#pragma once

#include <string>
#include <vector>

#include "surface.h"

namespace graph {

/// The font an SVG surface writes its text in, with the metrics of the window's font in pixels
/// so the text stands where the window prints it.
struct SvgFont
{
    std::string family;    ///< CSS font-family list, e.g. "'Times New Roman', serif"
    double pixelSize = 24; ///< em size
    bool italic = false;
    double ascent = 20;       ///< pixels from the top of a line to its baseline
    double lineHeight = 28;   ///< pixels from one printed line to the next
    double averageWidth = 11; ///< pixels per code point, for textWidth() only
};

/// A drawing surface that writes an SVG document instead of pixels: the same picture as the
/// window's graph view, in its pixel size and colours, with real lines, paths and text.
///
/// Coordinates: a user point (x, y) lands at (x * width / userWidth, y * height / userHeight)
/// in the document, unrounded (the window rounds to whole pixels; a scalable drawing need not).
/// Lines keep the window's pen widths in pixels with square caps; a box is its four sides as
/// lines, as the window draws it. A run of lineTo calls in one colour and width, starting at
/// the current point, becomes one `<path>`: a spectrum curve is one path. Operations with a
/// coordinate that is not finite draw nothing (the current position still moves). Printed text
/// is one `<text>` element whose top-left corner is at the current position; the position then
/// moves one line down, as in the window. Plain C++: no toolkit.
class SvgSurface final : public Surface
{
public:
    SvgSurface(int widthPixels, int heightPixels, double userWidth, double userHeight,
               SvgFont font);

    /// The whole document (UTF-8), `description` (UTF-8, several lines allowed) in its `<desc>`
    /// and `title` in its `<title>`.
    std::string document(const std::string &title, const std::string &description) const;

    void clear() override;
    void setLineWidth(int pixels) override;
    void line(double x1, double y1, double x2, double y2, int color) override;
    void box(double x1, double y1, double x2, double y2, int color) override;
    void filledBox(double x1, double y1, double x2, double y2, int color) override;
    void setCurrentPosition(double x, double y) override;
    void print(const std::string &text) override;
    /// An estimate: `averageWidth` pixels per code point, in user units.
    double textWidth(const std::string &text) const override;
    void setPoint(double x, double y, int color) override;
    void lineTo(double x, double y, int color) override;

private:
    void endPath();
    double px(double x) const;
    double py(double y) const;

    int m_width;
    int m_height;
    double m_userWidth;
    double m_userHeight;
    SvgFont m_font;
    int m_lineWidth = 1;
    double m_currentX = 0;
    double m_currentY = 0;
    std::vector<std::string> m_elements;
    /// The path being extended by lineTo (empty: none), its colour and width.
    std::string m_path;
    int m_pathColor = -1;
    int m_pathWidth = 0;
};

/// `text` (UTF-8) safe inside an XML element or attribute: &, <, >, " and ' as entities, the
/// control characters XML 1.0 forbids left out.
std::string xmlEscaped(const std::string &text);

} // namespace graph
