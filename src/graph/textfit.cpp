#include "textfit.h"

namespace graph {

namespace {

/// Drops the last UTF-8 code point of `text` (its continuation bytes and its lead byte).
void dropLastCodePoint(std::string &text)
{
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

} // namespace

std::string fitText(const Surface &surface, const std::string &text, double width)
{
    if (surface.textWidth(text) <= width) {
        return text;
    }
    std::string head = text;
    while (!head.empty()) {
        dropLastCodePoint(head);
        if (surface.textWidth(head + kEllipsis) <= width) {
            break;
        }
    }
    return head + kEllipsis;
}

} // namespace graph
