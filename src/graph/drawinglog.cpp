/*
 * Records drawing calls as Op entries in m_ops and replays them in the same order onto any
 * Surface. Each recording method appends one entry and zeroes the fields it does not use. clear()
 * is the only method that drops entries, and it then records itself, so a Clear can only stand
 * first in the log. replay() calls the Surface method matching each kind, passing value as a
 * colour or as a line width.
 */
#include "drawinglog.h"

namespace graph {

void DrawingLog::clear()
{
    m_ops.clear();
    // After clear() the log holds this entry, so empty() is true only before any call.
    m_ops.push_back({Kind::Clear, 0, 0, 0, 0, 0, {}});
}

void DrawingLog::setLineWidth(int pixels)
{
    m_ops.push_back({Kind::LineWidth, 0, 0, 0, 0, pixels, {}});
}

void DrawingLog::line(double x1, double y1, double x2, double y2, int color)
{
    m_ops.push_back({Kind::Line, x1, y1, x2, y2, color, {}});
}

void DrawingLog::box(double x1, double y1, double x2, double y2, int color)
{
    m_ops.push_back({Kind::Box, x1, y1, x2, y2, color, {}});
}

void DrawingLog::filledBox(double x1, double y1, double x2, double y2, int color)
{
    m_ops.push_back({Kind::FilledBox, x1, y1, x2, y2, color, {}});
}

void DrawingLog::setCurrentPosition(double x, double y)
{
    m_ops.push_back({Kind::Position, x, y, 0, 0, 0, {}});
}

void DrawingLog::print(const std::string &text)
{
    // Print carries no position; it relies on an earlier Position entry, which is why replay must
    // keep the recorded order.
    m_ops.push_back({Kind::Print, 0, 0, 0, 0, 0, text});
}

void DrawingLog::setPoint(double x, double y, int color)
{
    m_ops.push_back({Kind::Point, x, y, 0, 0, color, {}});
}

void DrawingLog::lineTo(double x, double y, int color)
{
    m_ops.push_back({Kind::LineTo, x, y, 0, 0, color, {}});
}

// replay() clears the surface only through a recorded Clear; a log that never had clear() called
// draws over whatever the surface already shows.
void DrawingLog::replay(Surface &surface) const
{
    for (const Op &op : m_ops) {
        switch (op.kind) {
        case Kind::Clear:
            surface.clear();
            break;
        case Kind::LineWidth:
            surface.setLineWidth(op.value);
            break;
        case Kind::Line:
            surface.line(op.x1, op.y1, op.x2, op.y2, op.value);
            break;
        case Kind::Box:
            surface.box(op.x1, op.y1, op.x2, op.y2, op.value);
            break;
        case Kind::FilledBox:
            surface.filledBox(op.x1, op.y1, op.x2, op.y2, op.value);
            break;
        case Kind::Position:
            surface.setCurrentPosition(op.x1, op.y1);
            break;
        case Kind::Print:
            surface.print(op.text);
            break;
        case Kind::Point:
            surface.setPoint(op.x1, op.y1, op.value);
            break;
        case Kind::LineTo:
            surface.lineTo(op.x1, op.y1, op.value);
            break;
        }
    }
}

} // namespace graph
