#pragma once

#include <string>
#include <vector>

#include "surface.h"

namespace web {

/// The drawing operations of a `graph::Surface`, kept for the page to replay on its canvas: one
/// row of `kFields` numbers per call (operation, four coordinates, colour), the texts of
/// `print` in their own list. The page measures no text here: `textWidth` counts code points at
/// `charWidth` user units each, as the recording surface does.
class CanvasSurface final : public graph::Surface
{
public:
    enum Operation
    {
        Clear = 0,
        LineWidth = 1,
        Line = 2,
        Box = 3,
        FilledBox = 4,
        Position = 5,
        Print = 6, ///< x holds the index of the text
        Point = 7,
        LineTo = 8,
    };

    static constexpr int kFields = 6;

    /// The rows recorded since the last `forget`, flattened.
    const std::vector<double> &rows() const { return m_rows; }

    const std::vector<std::string> &texts() const { return m_texts; }

    void forget();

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

private:
    void add(Operation op, double a, double b, double c, double d, int color);

    std::vector<double> m_rows;
    std::vector<std::string> m_texts;
    double m_charWidth = 60;
};

} // namespace web
