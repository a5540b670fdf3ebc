#pragma once

#include <string>
#include <vector>

#include "surface.h"

namespace graph {

/// What was drawn on a surface since its last clear, kept so that the same picture can be drawn
/// again on another surface (the SVG export replays the graph's log): every operation with its
/// arguments, in order. A clear forgets everything before it and is recorded itself, so a replay
/// starts from a cleared surface exactly as the original did.
class DrawingLog final
{
public:
    /// Records one operation; a `Clear` empties the log first.
    void clear();
    void setLineWidth(int pixels);
    void line(double x1, double y1, double x2, double y2, int color);
    void box(double x1, double y1, double x2, double y2, int color);
    void filledBox(double x1, double y1, double x2, double y2, int color);
    void setCurrentPosition(double x, double y);
    void print(const std::string &text);
    void setPoint(double x, double y, int color);
    void lineTo(double x, double y, int color);

    /// Draws every recorded operation on `surface`, oldest first.
    void replay(Surface &surface) const;

    bool empty() const { return m_ops.empty(); }

private:
    enum class Kind
    {
        Clear,
        LineWidth,
        Line,
        Box,
        FilledBox,
        Position,
        Print,
        Point,
        LineTo,
    };

    struct Op
    {
        Kind kind;
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        int value = 0; ///< colour index, or line width in pixels
        std::string text;
    };

    std::vector<Op> m_ops;
};

} // namespace graph
