#pragma once

#include <string>

#include "surface.h"

namespace graph {

/// The ellipsis "…" (U+2026) that ends a shortened text, in UTF-8.
inline constexpr const char *kEllipsis = "\xE2\x80\xA6";

/// `text` (UTF-8) as it fits in `width` user units on `surface`: whole when it fits, else its
/// longest leading run of whole code points followed by `kEllipsis` that fits (the ellipsis
/// alone when not even one code point does).
std::string fitText(const Surface &surface, const std::string &text, double width);

} // namespace graph
