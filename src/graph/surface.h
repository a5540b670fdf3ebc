#pragma once

#include <string>

namespace graph {

/// The drawing operations the graph needs from a picture box, all in the surface's user
/// coordinates (the spectrum graph: 6000 x 2500, y down) with colours as indices of the standard
/// 16-colour palette. Everything drawn stays in the surface's persistent image.
class Surface
{
public:
    virtual ~Surface() = default;

    /// Fills the whole surface with its background colour.
    virtual void clear() = 0;
    /// Width in pixels of lines and points drawn afterwards.
    virtual void setLineWidth(int pixels) = 0;
    /// Straight line from (x1, y1) to (x2, y2); makes (x2, y2) the current point.
    virtual void line(double x1, double y1, double x2, double y2, int color) = 0;
    /// Outline of the rectangle with opposite corners (x1, y1) and (x2, y2).
    virtual void box(double x1, double y1, double x2, double y2, int color) = 0;
    /// Filled rectangle with opposite corners (x1, y1) and (x2, y2).
    virtual void filledBox(double x1, double y1, double x2, double y2, int color) = 0;
    /// The point at which the next text is printed (its top-left corner).
    virtual void setCurrentPosition(double x, double y) = 0;
    /// Draws `text` (UTF-8) at the current position in the surface's font and text colour.
    virtual void print(const std::string &text) = 0;
    /// Width in user units that `text` (UTF-8) takes when printed; draws nothing.
    virtual double textWidth(const std::string &text) const = 0;
    /// One point at (x, y) with the current line width; makes it the current point.
    virtual void setPoint(double x, double y, int color) = 0;
    /// Line from the current point to (x, y); makes (x, y) the current point.
    virtual void lineTo(double x, double y, int color) = 0;
};

} // namespace graph
