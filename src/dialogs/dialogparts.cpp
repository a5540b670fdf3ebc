/*
 * Small helpers shared by the dialogs: window setup, named labels and buttons, background colours,
 * placing children from a twip layout table, and turning typed names into save paths. Each one
 * works on a single widget or string, and none of them keeps state between calls.
 */
#include "dialogparts.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace dialogs {

void makeDialogWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips)
{
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // With `WA_DeleteOnClose`, closing by the close box destroys the widget, while `hide` keeps
    // it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    // The twip sizes are converted to pixels by `ui::px`, and the fixed size prevents resizing.
    window->setFixedSize(ui::px(widthTwips), ui::px(heightTwips));
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QFont &font,
                  bool blue)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    if (blue) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        label->setPalette(palette);
    }
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(font);
    // Both flags are cleared so that pressing Enter in a text box never presses this button.
    button->setAutoDefault(false);
    button->setDefault(false);
    setBackground(button, kLightYellow);
    return button;
}

void setBackground(QWidget *widget, const QColor &background)
{
    QPalette palette = widget->palette();
    // Setting the Button, Window and Base colours covers push buttons, plain widgets and list or
    // edit backgrounds alike; `autoFillBackground` makes the Window colour actually painted.
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void applyLayout(QWidget *root, std::span<const ui::TwipGeometry> layout)
{
    for (const ui::TwipGeometry &entry : layout) {
        auto *child = root->findChild<QWidget *>(QString::fromLatin1(entry.name));
        // The assertion stops only debug builds; elsewhere a missing child is skipped and the rest
        // of the layout is still applied.
        Q_ASSERT_X(child != nullptr, "applyLayout", entry.name);
        if (child != nullptr) {
            child->setGeometry(entry.rect());
        }
    }
}

std::filesystem::path toFsPath(const QString &path)
{
    // `encodeName` gives the bytes the local file system expects, rather than UTF-16.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString savePath(const QString &folder, const QString &name, const QString &extension)
{
    return folder + QLatin1Char('/') + name + extension;
}

bool nameLeavesFolder(const QString &name)
{
    // Only "/" and NUL are checked, so a name such as "a\\b" passes this test.
    return name.contains(QLatin1Char('/')) || name.contains(QChar(0));
}

} // namespace dialogs
