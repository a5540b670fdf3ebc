#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace widgets {

/// Asks where to save: a save dialog titled `title` listing files of `filter` (e.g. "PNG (*.png)")
/// in `folder`, returning the chosen path or an empty text when cancelled. The dialog itself
/// does not ask before replacing: the caller asks in its own words (dialogs::mayWriteTo).
using SaveNameAsker = std::function<QString(QWidget *parent, const QString &title,
                                            const QString &folder, const QString &filter)>;

/// The asker in use: the toolkit's save dialog unless a test replaced it.
QString askSaveName(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter);

/// Replaces the asker (an empty function restores the save dialog).
void setSaveNameAsker(SaveNameAsker asker);

} // namespace widgets
