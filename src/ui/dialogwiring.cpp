#include "dialogwiring.h"

#include <QDir>

#include "form1.h"
#include "form3.h"
#include "form7.h"

namespace ui {

namespace {

/// The dialog of type T owned by `owner`, made by `make` when there is none (or it was closed).
template <typename T, typename Make> T &ownedDialog(Form2 &owner, const char *name, Make make)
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
    openers.openMaterialFilterDialog = [&state](Form2 &form) {
        ownedDialog<dialogs::Form1>(form, "Form1", [&] {
            return new dialogs::Form1(state, form, QDir::currentPath(), &form);
        }).open();
    };
    openers.openDataExportDialog = [&state](Form2 &form) {
        ownedDialog<dialogs::Form3>(form, "Form3", [&] {
            return new dialogs::Form3(state, form, QDir::currentPath(), &form);
        }).open();
    };
    openers.openImageExportDialog = [](Form2 &form) {
        ownedDialog<dialogs::Form7>(form, "Form7", [&] {
            return new dialogs::Form7(form, QDir::currentPath(), &form);
        }).open();
    };
    return openers;
}

} // namespace ui
