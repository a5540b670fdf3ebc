#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace calc {
struct CalcState;
}

namespace dialogs {

class FileList;
class MainWindowLink;

/// The material filter dialog "任意フィルター設定": the user picks a material file of the folder it
/// is given (`File1`, "*.ele;*.mix", read afresh each time the dialog is opened; the window gives
/// the working folder, or the installed data folder when the working folder has no material
/// file, as `calc::materialFolder` decides) and types a thickness in mm (`Text2`); OK hands the
/// material and the thickness to the main window, which sets it as the next filter (1..3) and
/// writes its line into its filter list.
///
/// A file is read and checked whole before anything changes: a refused file leaves the filter
/// count, coefficients, thicknesses and the list as they were, and the dialog stays open. An
/// empty thickness or one below 0 is refused with a warning, the box focused and its text
/// selected so that typing replaces it.
/// Modeless; OK and Cancel only hide it, so its controls keep their state; the close box
/// destroys it.
/// Object name `Form1`.
class MaterialFilterDialog final : public QWidget
{
    Q_OBJECT

public:
    MaterialFilterDialog(const calc::CalcState &state, MainWindowLink &link,
                         const QString &workingFolder, QWidget *parent = nullptr);

    /// Re-reads the material file list, empties `Label5` and `Text2` and shows the dialog without
    /// blocking the main window; centred on the screen the first time.
    void open();

private:
    void build();
    void chooseFile(const QString &name);
    void accept();
    void refuseThickness();
    QString materialPath(const QString &name) const;

    const calc::CalcState &m_state;
    MainWindowLink &m_link;
    QString m_workingFolder;
    FileList *m_files = nullptr;
    QLabel *m_material = nullptr;
    QLineEdit *m_thickness = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_placed = false;
};

} // namespace dialogs
