#pragma once

#include <QRect>

namespace widgets {

/// The layouts are written in twips; the program draws them at 15 twips per pixel (96 dpi).
inline constexpr int kTwipsPerPixel = 15;

/// Pixels of a length in twips, rounded to the nearest pixel.
constexpr int px(int twips)
{
    return (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel);
}

/// Pixel rectangle of a layout entry given as left, top, width, height in twips.
inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

/// One control of a layout table: its object name and its place in twips.
struct TwipGeometry
{
    const char *name;
    int left;
    int top;
    int width;
    int height;

    QRect rect() const { return twipRect(left, top, width, height); }
};

} // namespace widgets
