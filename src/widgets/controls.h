#pragma once

#include <span>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QRadioButton>
#include <QString>

#include "twips.h"

class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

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

/// The entry named `name` of a window's geometry table. A name missing from the table is a
/// programming error: it aborts with the name in the message.
const TwipGeometry &geometryOf(std::span<const TwipGeometry> table, std::string_view name);

/// A label of the layouts: transparent background, text drawn from the top of its box (the text
/// is clipped at the box like any label), the given horizontal alignment and, when valid, text
/// colour. Placed at `g` inside `parent` and named after it.
QLabel *addLabel(QWidget *parent, const TwipGeometry &g, const QString &text, const QFont &font,
                 Qt::Alignment horizontal = Qt::AlignLeft, const QColor &color = QColor());

/// A coloured panel: a plain bordered rectangle of `color` with no behaviour, lying behind the
/// controls created after it.
QFrame *addPanel(QWidget *parent, const TwipGeometry &g, const QColor &color);

/// A frame (group box) with an optional caption in `font`, background `color`, black caption.
/// Children placed in it use its top-left corner as origin.
QGroupBox *addFrame(QWidget *parent, const TwipGeometry &g, const QString &caption,
                    const QFont &font, const QColor &color);

/// A flat-coloured command button: `face` behind its caption (or picture).
QPushButton *addCommand(QWidget *parent, const TwipGeometry &g, const QString &caption,
                        const QFont &font, const QColor &face);

/// An option button; options in the same container form one group. `textColor` when valid.
QRadioButton *addOption(QWidget *parent, const TwipGeometry &g, const QString &caption,
                        const QFont &font, const QColor &textColor = QColor());

/// A text box with centred text, `textColor` on `base`.
QLineEdit *addTextBox(QWidget *parent, const TwipGeometry &g, const QFont &font,
                      const QColor &textColor, const QColor &base = Qt::white);

/// A check box with `textColor` text on `background`.
QCheckBox *addCheck(QWidget *parent, const TwipGeometry &g, const QString &caption,
                    const QFont &font, const QColor &textColor, const QColor &background);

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

} // namespace ui
