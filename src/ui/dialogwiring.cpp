#include "dialogwiring.h"

#include <QDir>

#include "dataexportdialog.h"
#include "imageexportdialog.h"
#include "materialfilterdialog.h"

namespace ui {

namespace {

/// The dialog of type T owned by `owner`, made by `make` when there is none (or it was closed).
template <typename T, typename Make> T &ownedDialog(MainWindow &owner, const char *name, Make make)
{
    T *dialog = owner.findChild<T *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = make();
        dialog->setObjectName(QString::fromLatin1(name));
    }
    return *dialog;
}

} // namespace

DialogOpeners dialogOpeners(calc::CalcState &state)
{
    DialogOpeners openers;
    openers.openMaterialFilterDialog = [&state](MainWindow &form) {
        ownedDialog<dialogs::MaterialFilterDialog>(form, "Form1", [&] {
            return new dialogs::MaterialFilterDialog(state, form, QDir::currentPath(), &form);
        }).open();
    };
    openers.openDataExportDialog = [&state](MainWindow &form) {
        ownedDialog<dialogs::DataExportDialog>(form, "Form3", [&] {
            return new dialogs::DataExportDialog(state, form, QDir::currentPath(), &form);
        }).open();
    };
    openers.openImageExportDialog = [](MainWindow &form) {
        ownedDialog<dialogs::ImageExportDialog>(form, "Form7", [&] {
            return new dialogs::ImageExportDialog(form, QDir::currentPath(), &form);
        }).open();
    };
    return openers;
}

} // namespace ui
