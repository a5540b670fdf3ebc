/*
 * Asks for a save path through a replaceable function, falling back to the toolkit's save dialog.
 */
#include "savename.h"

#include <QFileDialog>

namespace widgets {

namespace {

SaveNameAsker &asker()
{
    // A function-local static, empty until a test installs an asker.
    static SaveNameAsker installed;
    return installed;
}

} // namespace

QString askSaveName(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter)
{
    if (asker()) {
        return asker()(parent, title, folder, filter);
    }
    // Overwrite confirmation stays off here; callers ask themselves.
    return QFileDialog::getSaveFileName(parent, title, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void setSaveNameAsker(SaveNameAsker replacement)
{
    asker() = std::move(replacement);
}

} // namespace widgets
