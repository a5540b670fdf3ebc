#include "dialogwiring.h"

#include <QDir>

#include "dataexportdialog.h"
#include "datalookup.h"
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

DialogOpeners dialogOpeners(const calc::CalcState &state)
{
    DialogOpeners openers;
    openers.openMaterialFilterDialog = [&state](MainWindow &window) {
        ownedDialog<dialogs::MaterialFilterDialog>(window, "Form1", [&] {
            // The working folder, or the installed data folder when it has no material file.
            const QString folder = QString::fromStdString(calc::materialFolder().string());
            return new dialogs::MaterialFilterDialog(state, window, folder, &window);
        }).open();
    };
    openers.openDataExportDialog = [](MainWindow &window) {
        ownedDialog<dialogs::DataExportDialog>(window, "Form3", [&] {
            auto *dialog = new dialogs::DataExportDialog(window, QDir::currentPath(), &window);
            QObject::connect(&window, &MainWindow::spectrumCleared, dialog,
                             &dialogs::DataExportDialog::forgetSpectrum);
            return dialog;
        }).open();
    };
    openers.openImageExportDialog = [](MainWindow &window) {
        ownedDialog<dialogs::ImageExportDialog>(window, "Form7", [&] {
            return new dialogs::ImageExportDialog(window, QDir::currentPath(), &window);
        }).open();
    };
    return openers;
}

} // namespace ui
