/*
 * Fits captions to their controls when the interface runs translated. A global flag, set through
 * setCaptionsTranslated, turns fitCaption and fitCaptions on; while it is off, both do nothing.
 * captionSpace measures, for each kind of control, the room its caption has and the width and
 * height it needs. fitCaption first widens a left-aligned label, option or check box into free
 * room to its right. It then restores the design point size, which it records on the control at
 * the first fit, and steps the font down until the caption fits or the floor is reached. Because
 * every fit restarts from the design size, repeated fits do not keep shrinking a font, but a
 * widening is never undone.
 */
#include "captionfit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls.h"

namespace widgets {

namespace {

bool g_translated = false;

/// The point size a control was designed with, kept on the control the first time it is fitted.
constexpr const char *kDesignSize = "kestraneDesignPointSize";

// Starting from 10 pt, the font can step down at most (10 − 7.5) / 0.25 = 10 times.
constexpr double kStepPoints = 0.25;
constexpr double kLeastPoints = 7.5;

/// Fusion draws a frame's title from 8 pixels in, with 2 more after it.
constexpr int kTitleMargins = 8 + 2 + 8;

CaptionSpace optionSpace(const QAbstractButton *button, QStyle::SubElement contents, bool wraps)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The room is the style's contents rectangle, which excludes the indicator; the height room is
    // the whole button height.
    const QRect area = button->style()->subElementRect(contents, &option, button);
    const QFontMetrics metrics = button->fontMetrics();
    CaptionSpace space;
    space.room = area.width();
    space.roomHeight = button->height();
    if (wraps) {
        const QRect wrapped =
            metrics.boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, button->text());
        space.needed = wrapped.width();
        space.neededHeight = wrapped.height();
        for (const QString &word : button->text().split(QLatin1Char(' '))) {
            // A word wider than the area cannot break, so the widest single word sets the least
            // width needed.
            space.needed = std::max(space.needed, metrics.horizontalAdvance(word));
        }
    } else {
        space.needed = metrics.horizontalAdvance(button->text());
        // Clamped to the room height, so a single-line caption never misfits on height alone.
        space.neededHeight = std::min(metrics.height(), space.roomHeight);
    }
    return space;
}

/// Widens a left-aligned label, an option or a check box whose caption does not fit, to the
/// right into room its container leaves free: up to the container's inside edge and short of
/// every visible sibling its box would reach, never past what the caption needs. Its left edge
/// (and so its place) stays; a centred or right-aligned caption is left to the font step.
void widenIntoFreeRoom(QWidget *control)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    const bool option = qobject_cast<const QRadioButton *>(control) != nullptr ||
                        qobject_cast<const QCheckBox *>(control) != nullptr;
    if ((label == nullptr && !option) ||
        (label != nullptr && (label->alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft) ||
        qobject_cast<const WrappingRadioButton *>(control) != nullptr ||
        control->parentWidget() == nullptr) {
        return;
    }
    const CaptionSpace space = captionSpace(control);
    if (space.needed <= space.room) {
        return;
    }
    const QRect box = control->geometry();
    const QWidget *container = control->parentWidget();
    // Starts 2 px inside the container's contents rectangle.
    int right = container->contentsRect().right() - 2;
    for (const QWidget *sibling : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        // Skips the control itself, hidden siblings, any sibling enclosing the box such as a frame
        // behind it, siblings without vertical overlap and those starting at or left of its left
        // edge.
        if (sibling == control || !sibling->isVisibleTo(container) || other.contains(box) ||
            other.bottom() < box.top() || other.top() > box.bottom() ||
            other.left() <= box.left()) {
            continue;
        }
        right = std::min(right, other.left() - 1);
    }
    // With a width of 100, room 80 and needed 95, wanted is 115. With box.left() at 20 and right
    // at 150, the limit is 131, so the control becomes 115 wide.
    const int wanted = box.width() + space.needed - space.room;
    const int width = std::min(wanted, right - box.left() + 1);
    if (width > box.width()) {
        control->resize(width, box.height());
    }
}

} // namespace

void setCaptionsTranslated(bool translated)
{
    g_translated = translated;
}

bool captionsTranslated()
{
    return g_translated;
}

CaptionSpace captionSpace(const QWidget *control)
{
    CaptionSpace space;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        // Empty or word-wrapped labels report zero room and zero need, so fitCaptions passes over
        // them.
        if (label->text().isEmpty() || label->wordWrap()) {
            return space;
        }
        const QFontMetrics metrics = label->fontMetrics();
        space.needed = metrics.horizontalAdvance(label->text());
        space.room = label->contentsRect().width();
        space.roomHeight = label->contentsRect().height();
        space.neededHeight = std::min(metrics.height(), space.roomHeight);
    } else if (const auto *wrapping = qobject_cast<const WrappingRadioButton *>(control)) {
        space = optionSpace(wrapping, QStyle::SE_RadioButtonContents, true);
    } else if (const auto *option = qobject_cast<const QRadioButton *>(control)) {
        space = optionSpace(option, QStyle::SE_RadioButtonContents, false);
    } else if (const auto *check = qobject_cast<const QCheckBox *>(control)) {
        space = optionSpace(check, QStyle::SE_CheckBoxContents, false);
    } else if (const auto *command = qobject_cast<const QAbstractButton *>(control)) {
        // A command button, or a tool button with its caption under a picture.
        if (command->text().isEmpty()) {
            return space;
        }
        const int margin = command->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, command);
        space.needed = command->fontMetrics().horizontalAdvance(command->text());
        // The room excludes the button margin on both sides.
        space.room = command->width() - 2 * margin;
    } else if (const auto *frame = qobject_cast<const QGroupBox *>(control)) {
        if (frame->title().isEmpty()) {
            return space;
        }
        space.needed = frame->fontMetrics().horizontalAdvance(frame->title());
        space.room = frame->width() - kTitleMargins;
    }
    return space;
}

void fitCaption(QWidget *control)
{
    if (!g_translated) {
        return;
    }
    widenIntoFreeRoom(control);
    // The first fit records the current size; later fits read it back instead of the already
    // reduced font.
    QVariant design = control->property(kDesignSize);
    if (!design.isValid()) {
        design = control->font().pointSizeF();
        control->setProperty(kDesignSize, design);
    }
    QFont font = control->font();
    font.setPointSizeF(design.toDouble());
    control->setFont(font);
    // Stops once the caption fits or the next step would go below 7.5 pt.
    while (!captionSpace(control).fits() && font.pointSizeF() - kStepPoints >= kLeastPoints) {
        font.setPointSizeF(font.pointSizeF() - kStepPoints);
        control->setFont(font);
    }
}

void fitCaptions(QWidget *window)
{
    if (!g_translated) {
        return;
    }
    // Searches every descendant, not just direct children.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Skips widgets that measure no caption at all, such as other widget kinds and labels that
        // wrap or are empty.
        if (captionSpace(control).room > 0 || captionSpace(control).needed > 0) {
            fitCaption(control);
        }
    }
}

} // namespace widgets
