#pragma once

#include <filesystem>
#include <span>

#include <QColor>
#include <QFont>
#include <QString>

#include "twips.h"

class QLabel;
class QPushButton;
class QWidget;

namespace dialogs {

/// Background of the dialogs' buttons and arrow picture: red 255, green 255, blue 192.
inline const QColor kLightYellow(255, 255, 192);

/// Makes `window` a fixed-size top-level window of `widthTwips` x `heightTwips` client area with
/// a close box, destroyed when closed there (OK and Cancel only hide it).
void makeDialogWindow(QWidget *window, const QString &caption, int widthTwips, int heightTwips);

/// A label named `name`; `blue` gives blue text. Labels are transparent.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QFont &font,
                  bool blue = false);

/// A light yellow push button named `name` that is never a default button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QFont &font);

/// Gives the widget `background` behind its contents.
void setBackground(QWidget *widget, const QColor &background);

/// Places every child named in `layout` at its twip rectangle, relative to its own parent.
/// A name without a child is a programming error (asserted).
void applyLayout(QWidget *root, std::span<const ui::TwipGeometry> layout);

/// The file system path of a path text, in the encoding the file system uses.
std::filesystem::path toFsPath(const QString &path);

/// The target path of a save: `folder` + "/" + `name` + `extension`. The separator is added
/// even when the folder ends with one already (the root folder gives "//name.ext").
QString savePath(const QString &folder, const QString &name, const QString &extension);

/// True when a typed file name would leave the chosen folder or cannot be a file name: it holds
/// "/" or a NUL character.
bool nameLeavesFolder(const QString &name);

} // namespace dialogs
