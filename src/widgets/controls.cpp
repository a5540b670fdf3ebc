#include "controls.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace widgets {

namespace {

/// The inside of a button's outline, where the face colour shows: two pixels in from every
/// edge, past the style's outline and its inner contrast line.
constexpr int kFaceInset = 2;

/// How much a pressed button's face darkens (Fusion's own factor).
constexpr int kPressedDarker = 110;

void fillFace(QPainter &painter, const QWidget *button, bool sunken)
{
    const QColor face = button->palette().color(QPalette::Button);
    painter.fillRect(button->rect().adjusted(kFaceInset, kFaceInset, -kFaceInset, -kFaceInset),
                     sunken ? face.darker(kPressedDarker) : face);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    if (!color.isValid()) {
        return;
    }
    QPalette colours = widget->palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        colours.setColor(role, color);
        // A disabled control (and every option of a frame, which takes the frame's colours)
        // shows its caption grey, as a disabled command button does.
        colours.setColor(QPalette::Disabled, role, kDisabledCaption);
    }
    widget->setPalette(colours);
}

/// The frame the window system puts around `window`: its own once it has been shown, else that
/// of another shown window of the program (the start window's, for the main window), else none.
QMargins frameMarginsOf(const QWidget *window)
{
    const auto marginsOf = [](const QWidget *w) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    if (window->testAttribute(Qt::WA_WState_Created) && window->isVisible()) {
        return marginsOf(window);
    }
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            return marginsOf(other);
        }
    }
    return {};
}

/// Puts the controls of `window` (a window of fixed size, built for a larger screen) into a
/// scroll area that fills the window, made no larger than `room`: the controls keep their
/// places and sizes on a content widget of the design size, and scroll bars reach every one.
/// Done once per window.
void scrollContent(QWidget *window, QSize room)
{
    constexpr const char *kScrolled = "kestraneScrolled";
    if (window->property(kScrolled).toBool()) {
        return;
    }
    window->setProperty(kScrolled, true);
    const QSize design = window->size();
    auto *content = new QWidget;
    content->setFixedSize(design);
    content->setAutoFillBackground(true);
    for (QObject *object : window->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child == nullptr || child->isWindow()) {
            continue;
        }
        const bool shown = !child->isHidden();
        const QRect place = child->geometry();
        child->setParent(content);
        child->setGeometry(place);
        child->setVisible(shown);
    }
    auto *scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // The size the window needs to show everything: the design, plus a scroll bar across each
    // side that does not fit.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    QSize needed = design;
    for (int pass = 0; pass < 2; ++pass) {
        needed = design + QSize(needed.height() > room.height() ? bar : 0,
                                needed.width() > room.width() ? bar : 0);
    }
    window->setFixedSize(needed.boundedTo(room));
    scroll->setGeometry(window->rect());
}

} // namespace

void place(QWidget *widget, const TwipGeometry &g)
{
    widget->setObjectName(QString::fromLatin1(g.name));
    widget->setGeometry(g.rect());
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, color);
    colours.setColor(widget->backgroundRole(), color);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

void makeDialogWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips)
{
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setFixedSize(px(widthTwips), px(heightTwips));
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameMarginsOf(window);
    const QSize room = area.size().shrunkBy(frame);
    if (window->width() > room.width() || window->height() > room.height()) {
        scrollContent(window, room);
    }
    // The frame centred on the area, and kept inside it: on a small screen its top left.
    QRect outer = QRect(window->pos(), window->size()).marginsAdded(frame);
    outer.moveCenter(area.center());
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() - outer.width() + 1)));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() - outer.height() + 1)));
    window->move(outer.topLeft());
}

const TwipGeometry &geometryOf(std::span<const TwipGeometry> table, std::string_view name)
{
    for (const TwipGeometry &entry : table) {
        if (name == entry.name) {
            return entry;
        }
    }
    qFatal("no layout entry named %.*s", static_cast<int>(name.size()), name.data());
    std::abort();
}

QLabel *addLabel(QWidget *parent, const TwipGeometry &g, const QString &text, const QFont &font,
                 Qt::Alignment alignment, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    place(label, g);
    label->setFont(font);
    if (!(alignment & Qt::AlignVertical_Mask)) {
        alignment |= Qt::AlignTop;
    }
    label->setAlignment(alignment);
    label->setAutoFillBackground(false);
    setTextColor(label, color);
    return label;
}

void widenToText(QLabel *label)
{
    const int needed = label->sizeHint().width();
    if (label->width() < needed) {
        label->resize(needed, label->height());
    }
}

QFrame *addPanel(QWidget *parent, const TwipGeometry &g, const QColor &color)
{
    auto *panel = new QFrame(parent);
    place(panel, g);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(colours);
    setBackground(panel, color);
    return panel;
}

QGroupBox *addFrame(QWidget *parent, const TwipGeometry &g, const QString &caption,
                    const QFont &font, const QColor &color)
{
    auto *frame = new QGroupBox(caption, parent);
    place(frame, g);
    frame->setFont(font);
    setTextColor(frame, Qt::black);
    if (color.isValid()) {
        setBackground(frame, color);
    }
    return frame;
}

QPushButton *addCommand(QWidget *parent, const TwipGeometry &g, const QString &caption,
                        const QFont &font, const QColor &face)
{
    auto *button = new CommandButton(caption, parent);
    place(button, g);
    button->setFont(font);
    button->setAutoDefault(false);
    QPalette colours = button->palette();
    colours.setColor(QPalette::Button, face);
    colours.setColor(QPalette::ButtonText, Qt::black);
    colours.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledCaption);
    button->setPalette(colours);
    return button;
}

QRadioButton *addOption(QWidget *parent, const TwipGeometry &g, const QString &caption,
                        const QFont &font, const QColor &textColor)
{
    auto *option = new QRadioButton(caption, parent);
    place(option, g);
    option->setFont(font);
    setTextColor(option, textColor);
    return option;
}

QLineEdit *addTextBox(QWidget *parent, const TwipGeometry &g, const QFont &font,
                      const QColor &textColor, const QColor &base)
{
    auto *box = new QLineEdit(parent);
    place(box, g);
    box->setFont(font);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Text, textColor);
    colours.setColor(QPalette::Base, base);
    box->setPalette(colours);
    return box;
}

QCheckBox *addCheck(QWidget *parent, const TwipGeometry &g, const QString &caption,
                    const QFont &font, const QColor &textColor, const QColor &background)
{
    auto *check = new QCheckBox(caption, parent);
    place(check, g);
    check->setFont(font);
    setTextColor(check, textColor);
    setBackground(check, background);
    return check;
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    fillFace(painter, this, option.state & QStyle::State_Sunken);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

void CommandToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    const bool sunken = option.state & (QStyle::State_Sunken | QStyle::State_On);
    fillFace(painter, this, sunken);
    // The label shifts itself while the button is pressed.
    QStyleOptionToolButton label = option;
    label.rect =
        style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}

void WrappingRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);

    option.text = text();
    const QRect textArea = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

bool WrappingRadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace widgets
