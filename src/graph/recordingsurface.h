#pragma once

#include <string>
#include <vector>

#include "surface.h"

namespace graph {

/// A surface that draws nothing and records one short line of text per call, so a test can
/// compare what was drawn with an expected list:
///   clear | width 1 | line 1300,100 -> 1300,2100 c8 | box 1000,100 -> 5500,2100 c0 |
///   fill 0,690 -> 980,1100 c15 | pos 230,700 | print Photon | point 1000,2100 c0 |
///   lineto 1009,1834 c12
/// Numbers are written by shortNumber().
class RecordingSurface final : public Surface
{
public:
    const std::vector<std::string> &calls() const { return m_calls; }

    void forget() { m_calls.clear(); }

    /// The width of one printed code point, in user units (1 unless set).
    double charWidth() const { return m_charWidth; }

    void setCharWidth(double width) { m_charWidth = width; }

    void clear() override;
    void setLineWidth(int pixels) override;
    void line(double x1, double y1, double x2, double y2, int color) override;
    void box(double x1, double y1, double x2, double y2, int color) override;
    void filledBox(double x1, double y1, double x2, double y2, int color) override;
    void setCurrentPosition(double x, double y) override;
    void print(const std::string &text) override;
    /// Not recorded: `charWidth()` units per code point.
    double textWidth(const std::string &text) const override;
    void setPoint(double x, double y, int color) override;
    void lineTo(double x, double y, int color) override;

private:
    std::vector<std::string> m_calls;
    double m_charWidth = 1;
};

/// A number as short text: integers without decimals ("1300", "-5"), others rounded to at most
/// six decimals with trailing zeros dropped ("1009.5", "1833.333333"); "nan", "inf", "-inf".
std::string shortNumber(double value);

} // namespace graph
