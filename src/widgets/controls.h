#pragma once

#include <span>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QToolButton>

#include "twips.h"

class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace widgets {

/// Colours of the layouts, as red, green, blue.
inline const QColor kLightYellow{255, 255, 192};
inline const QColor kLightCyan{192, 255, 255};
inline const QColor kDarkBlue{0, 0, 192};
inline const QColor kBlue{0, 0, 255};
inline const QColor kRed{255, 0, 0};
inline const QColor kYellow{255, 255, 0};
inline const QColor kMagenta{255, 0, 255};
inline const QColor kGreen{0, 255, 0};
inline const QColor kCyan{0, 255, 255};
/// Caption of a disabled command button, the grey of native disabled captions.
inline const QColor kDisabledCaption{128, 128, 128};

/// Names `widget` after `g` and places it at `g`, relative to its parent.
void place(QWidget *widget, const TwipGeometry &g);

/// Gives `widget` the background `color`, painted behind its contents.
void setBackground(QWidget *widget, const QColor &color);

/// Makes `window` a fixed-size top-level window of `widthTwips` x `heightTwips` client area with
/// a close box, destroyed when closed there (a dialog's OK and Cancel only hide it).
void makeDialogWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips);

/// Moves `window` so that its frame is centred on the primary screen's available area and
/// inside it (it stays where it is when there is no screen). A window larger than the area
/// opens at the area's top left, made as large as the area, its controls on a scrolling
/// content in their places, so that every one stays reachable.
void centreOnScreen(QWidget *window);

/// The entry named `name` of a window's geometry table. A name missing from the table is a
/// programming error: it aborts with the name in the message.
const TwipGeometry &geometryOf(std::span<const TwipGeometry> table, std::string_view name);

/// Widens `label` to the width its text needs on one line when its box is narrower, so the
/// whole caption shows in our fonts; for captions with nothing to their right (unit captions).
void widenToText(QLabel *label);

/// A label of the layouts: transparent background, the text clipped at its box like any label,
/// aligned by `alignment` (drawn from the top of the box when that gives no vertical alignment)
/// and, when valid, in `color`. Placed at `g` inside `parent` and named after it.
QLabel *addLabel(QWidget *parent, const TwipGeometry &g, const QString &text, const QFont &font,
                 Qt::Alignment alignment = Qt::AlignLeft, const QColor &color = QColor());

/// A coloured panel: a plain bordered rectangle of `color` with no behaviour, lying behind the
/// controls created after it.
QFrame *addPanel(QWidget *parent, const TwipGeometry &g, const QColor &color);

/// A frame (group box) with an optional caption in `font`, black caption, and background `color`
/// when valid. Children placed in it use its top-left corner as origin.
QGroupBox *addFrame(QWidget *parent, const TwipGeometry &g, const QString &caption,
                    const QFont &font, const QColor &color = QColor());

/// A flat-coloured command button (`CommandButton`): `face` behind its caption (or picture),
/// black caption, grey (`kDisabledCaption`) while disabled; never a default button.
QPushButton *addCommand(QWidget *parent, const TwipGeometry &g, const QString &caption,
                        const QFont &font, const QColor &face);

/// An option button; options in the same container form one group. `textColor` when valid;
/// grey (`kDisabledCaption`) while disabled, as the captions of frames, labels and check boxes.
QRadioButton *addOption(QWidget *parent, const TwipGeometry &g, const QString &caption,
                        const QFont &font, const QColor &textColor = QColor());

/// A text box with centred text, `textColor` on `base`.
QLineEdit *addTextBox(QWidget *parent, const TwipGeometry &g, const QFont &font,
                      const QColor &textColor, const QColor &base = Qt::white);

/// A check box with `textColor` text on `background`.
QCheckBox *addCheck(QWidget *parent, const TwipGeometry &g, const QString &caption,
                    const QFont &font, const QColor &textColor, const QColor &background);

/// A command button whose face is flat in its palette's `Button` colour, as the layouts colour
/// it; everything else (outline, focus, caption) is the style's own. Fusion would shade the
/// face into a gradient, about (253, 253, 230) for a light-yellow (255, 255, 192) face.
/// Pressed, the face darkens as Fusion darkens it.
class CommandButton final : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A tool button (picture above caption) with the same flat face as `CommandButton`.
class CommandToolButton final : public QToolButton
{
    Q_OBJECT

public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// An option button whose caption wraps onto further lines inside its box, as a long caption
/// in a narrow, tall option box does. Behaves like any other option button.
class WrappingRadioButton final : public QRadioButton
{
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace widgets
