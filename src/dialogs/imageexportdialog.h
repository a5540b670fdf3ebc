#pragma once

#include <QString>
#include <QWidget>

#include "folderlists.h"

class QLineEdit;
class QPushButton;

namespace dialogs {

class MainWindowLink;

/// The graph image export " スペクトル画像保存": OK (`Command1`) writes the main window's graph
/// image as a 24-bit Windows bitmap to folder/name.bmp. A click on a listed bitmap copies its
/// name without the last four characters (".bmp") into `Text1`.
///
/// OK is refused with a warning while the main window shows no spectrum (after the reset).
/// An existing file is replaced only after the user says Yes, and the program's own files
/// (`ownFileAt`) never. A save either replaces the target whole (written beside it and renamed
/// into place) or leaves it untouched and says why, the dialog staying open. Modeless; OK and
/// Cancel only hide it; the close box destroys it.
/// Object name `Form7`.
class ImageExportDialog final : public QWidget
{
    Q_OBJECT

public:
    ImageExportDialog(MainWindowLink &link, const QString &workingFolder,
                      QWidget *parent = nullptr);

    /// The opening state: the file list re-read at the folder list's folder, empty name; shown
    /// (centred on the screen the first time), raised, activated.
    void open();

private:
    void build();
    void chooseFile(const QString &name);
    void save();

    MainWindowLink &m_link;
    QString m_workingFolder;
    FolderLists m_lists;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace dialogs
