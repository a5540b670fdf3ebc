#pragma once

class QWidget;

namespace widgets {

/// Whether the captions are translated from the texts the layouts were drawn for. Only then
/// does `fitCaption` change anything: the Japanese windows stay exactly as designed.
void setCaptionsTranslated(bool translated);

bool captionsTranslated();

/// The width a control's caption needs in its current font and the width its box gives it, in
/// pixels: a label's text on one line within its contents; an option's or check box's text
/// within the style's text area beside the indicator (a wrapping option: its widest line, and
/// its wrapped height within the box's height); a command button's caption within its face
/// less the style's margins; a frame's title along its top. Both 0 for a control without a
/// caption.
struct CaptionSpace
{
    int needed = 0;
    int room = 0;
    int neededHeight = 0;
    int roomHeight = 0;

    bool fits() const { return needed <= room && neededHeight <= roomHeight; }
};

CaptionSpace captionSpace(const QWidget *control);

/// When captions are translated and `control`'s caption does not fit its box, steps its font
/// down a quarter point at a time from the size it was designed with until it fits (7.5 pt at
/// the least). The box never changes, so no control moves and nothing overlaps. Call again
/// after the caption changes: it starts from the design size each time.
void fitCaption(QWidget *control);

/// `fitCaption` for `window` and every control in it.
void fitCaptions(QWidget *window);

} // namespace widgets
