#pragma once

namespace graph {

/// One colour as 8-bit red, green and blue components.
struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Rgb &, const Rgb &) = default;
};

/// Indices of the standard 16-colour palette that the graph uses.
inline constexpr int kBlack = 0;
inline constexpr int kGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kWhite = 15;

inline constexpr int kPaletteSize = 16;

/// The colour of a palette index 0..15: 0..7 the dark colours (black, blue, green, cyan, red,
/// magenta, brown 128,128,0, light grey 192,192,192), 8 grey 128,128,128, 9..15 the light ones
/// (blue, green, cyan, red, magenta, yellow, white). An index outside 0..15 gives black.
Rgb paletteColor(int index);

} // namespace graph
