#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QString>
#include <QWidget>

#include "exporttable.h"
#include "folderlists.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace dialogs {

class MainWindowLink;

/// The spectrum data export " スペクトルデータ保存": "表示" (`Command3`) reads the last spectrum
/// from "B_SPCTL.temp" in the working folder and previews it in `List1` as a table of energy and
/// relative value in the chosen unit, number forms, normalisation and separator, its rows and
/// the heading `Label8` those of the channel width the spectrum was computed at; OK (`Command1`)
/// saves the previewed lines to folder/name.csv or .dat with CR LF line ends.
///
/// Invariants: OK is enabled only while `List1` shows a complete preview, and any change of an
/// option takes the preview away, so the saved file always holds the header and lines shown with
/// the options shown; only the result file the main window wrote last is previewed (its digest
/// is compared), and only while the window still shows its spectrum (the reset takes the
/// preview away); an existing file is replaced only after the user says Yes, and the program's
/// own files (`ownFileAt`) never; a save either replaces the target whole (written beside it and
/// renamed into place) or leaves it untouched and says why.
/// Modeless; OK and Cancel only hide it; the close box destroys it.
/// Object name `Form3`.
class DataExportDialog final : public QWidget
{
    Q_OBJECT

public:
    DataExportDialog(MainWindowLink &link, const QString &workingFolder, QWidget *parent = nullptr);

    /// The opening state: empty preview, the file list re-read at the folder list's folder,
    /// comma / keV / maximum / decimal / decimal selected, empty name, OK disabled, the channel
    /// width caption of the main window; shown (centred on the screen the first time), raised,
    /// activated, focus in the name box.
    void open();

    /// The main window no longer shows the spectrum the result file holds (the reset): the
    /// preview goes and OK with it, until "表示" previews the next drawn spectrum.
    void forgetSpectrum();

    /// The last preview's values and lines.
    const ExportTable &exportTable() const { return *m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildOptions();
    void buildFolderControls();
    QGroupBox *addFrame(std::string_view name, const QString &caption);
    QRadioButton *addOption(QWidget *frame, std::string_view name, const QString &text);
    void selectDefaultOptions();
    ExportChoice choice() const;
    void preview();
    void clearPreview();
    void save();

    MainWindowLink &m_link;
    QString m_workingFolder;
    std::unique_ptr<ExportTable> m_table = std::make_unique<ExportTable>();
    std::string m_exportHeader;
    int m_exportCount = 0;

    QLabel *m_widthCaption = nullptr;
    QListWidget *m_preview = nullptr;
    QToolButton *m_show = nullptr;
    QPushButton *m_clear = nullptr;
    QLabel *m_arrow = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    FolderLists m_lists;

    /// The two option buttons of one frame; the first is selected when the dialog opens.
    struct OptionPair
    {
        QRadioButton *first = nullptr;
        QRadioButton *second = nullptr;
    };

    OptionPair m_separator;     ///< `Option1` comma, `Option2` space
    OptionPair m_unit;          ///< `Option3` keV, `Option4` MeV
    OptionPair m_normalisation; ///< `Option5` maximum, `Option6` total number
    OptionPair m_energyForm;    ///< `Option7` decimal, `Option8` exponent
    OptionPair m_valueForm;     ///< `Option9` decimal, `Option10` exponent
};

} // namespace dialogs
