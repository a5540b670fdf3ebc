/*
 * Builds and runs the spectrum export window: it lays out its labels, option frames, preview list,
 * folder lists and name box at fixed twip positions, then reads the last result file on "表示",
 * checks it against the digest the main window holds, and fills the preview from the shared
 * `ExportTable`. Save writes exactly the header and lines that `preview` built, using
 * `m_exportHeader` and `m_exportCount` from that same run. Changing any option, pressing Clear or
 * `forgetSpectrum` empties the preview and disables OK, so `preview` must succeed again before
 * `save` can run.
 */
#include "dataexportdialog.h"

#include <optional>

#include <QCryptographicHash>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "arrowicon.h"
#include "calcerror.h"
#include "calcstate.h"
#include "captionfit.h"
#include "controls.h"
#include "dirlist.h"
#include "drivelist.h"
#include "errortext.h"
#include "exporttable.h"
#include "filelist.h"
#include "fonts.h"
#include "mainwindowlink.h"
#include "messages.h"
#include "reasons.h"
#include "resultfile.h"
#include "resultfilelocation.h"
#include "savepaths.h"

namespace dialogs {

namespace {

// The client area in twips; `makeDialogWindow` turns these into the fixed pixel size of the
// window.
constexpr int kWidthTwips = 15270;
constexpr int kHeightTwips = 10380;
// The result file's name as the warnings show it to the user.
const QString kResultFile = QString::fromLatin1(calc::kResultFileName);

// Option buttons are placed relative to their frame; everything else relative to the window.
// Frame4 and Frame5 lie on the window inside the outline of Frame6.
constexpr std::array<widgets::TwipGeometry, 35> kLayout{{
    {"Label2", 2400, 120, 9135, 465},     {"Label9", 480, 720, 2880, 420},
    {"Label8", 3600, 720, 1815, 375},     {"Label4", 480, 1320, 3420, 420},
    {"Frame3", 360, 2040, 3975, 1575},    {"Option5", 240, 480, 3255, 375},
    {"Option6", 240, 960, 3495, 375},     {"Frame2", 360, 3960, 3975, 975},
    {"Option3", 480, 480, 1095, 375},     {"Option4", 2040, 480, 1215, 360},
    {"Frame6", 360, 5400, 3975, 2535},    {"Frame4", 600, 5880, 3495, 855},
    {"Option7", 240, 360, 1335, 375},     {"Option8", 1800, 360, 1455, 360},
    {"Frame5", 600, 6840, 3495, 855},     {"Option9", 240, 360, 1335, 375},
    {"Option10", 1800, 360, 1335, 360},   {"Frame1", 360, 8280, 3975, 1575},
    {"Option1", 240, 480, 3495, 375},     {"Option2", 240, 960, 3615, 495},
    {"Command3", 4560, 5280, 735, 975},   {"Label6", 5760, 840, 3600, 360},
    {"List1", 5520, 1200, 4215, 8610},    {"Command4", 4560, 9240, 855, 495},
    {"Label5", 11280, 840, 3360, 360},    {"Drive1", 10800, 1200, 4095, 345},
    {"Dir1", 10800, 1560, 4095, 2130},    {"Label3", 11160, 3720, 3195, 345},
    {"File1", 10800, 4080, 4095, 3450},   {"Picture1", 9960, 5400, 495, 495},
    {"Label7", 9960, 6000, 480, 360},     {"Label1", 11040, 7800, 3825, 345},
    {"Text1", 10800, 8160, 4095, 375},    {"Command1", 11160, 9000, 1455, 735},
    {"Command2", 13080, 9000, 1455, 735},
}};

// Looks up the twip rectangle that `kLayout` gives for a control name, so each control is placed
// from one table.
const widgets::TwipGeometry &at(std::string_view name)
{
    return widgets::geometryOf(kLayout, name);
}

/// Dialog labels centre their text vertically in the box.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignLeft | Qt::AlignVCenter;

/// A blue label of the dialog.
QLabel *addBlueLabel(QWidget *parent, std::string_view name, const QString &text, const QFont &font)
{
    // Every blue label shares the same vertical centring, so only the text and font vary per call.
    return widgets::addLabel(parent, at(name), text, font, kLabelAlignment, widgets::kBlue);
}

/// The channel width caption of `width`, as the main window's `Label12` shows it.
QString widthCaption(calc::ChannelWidth width)
{
    // `fromLatin1` needs an explicit length because a `string_view` need not end in a NUL
    // character.
    const std::string_view caption = calc::widthFacts(width).caption;
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

QFont meiryo(double points)
{
    return widgets::designFont(widgets::kMeiryo, points);
}

} // namespace

// `link` is kept by reference, so the main window link must outlive the dialog.
DataExportDialog::DataExportDialog(MainWindowLink &link, const QString &workingFolder,
                                   QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_workingFolder(workingFolder)
{
    setObjectName(QStringLiteral("Form3"));
    // The caption and twip size come first, so that `build` places its children in a window that
    // already has its final size.
    widgets::makeDialogWindow(this, tr(" スペクトルデータ保存"), kWidthTwips, kHeightTwips);
    setFont(meiryo(12));
    build();
    // Translated captions that would be clipped get a smaller font.
    widgets::fitCaptions(this);

    // `setTabOrder` chains each widget to the next one: nine widgets need eight calls, from drives
    // through to the preview list.
    QWidget *order[] = {m_lists.drives, m_lists.folders, m_lists.files, m_name,   m_ok,
                        m_cancel,       m_show,          m_clear,       m_preview};
    for (std::size_t k = 1; k < std::size(order); ++k) {
        setTabOrder(order[k - 1], order[k]);
    }
}

// Creates the controls roughly from the top of the form down. `m_ok` is created after the name
// box, so the `returnPressed` lambda reads it only when the signal fires, by which time it exists.
void DataExportDialog::build()
{
    addBlueLabel(this, "Label2", tr("最後に計算した光子数スペクトルデータをファイルに保存します"),
                 meiryo(15.75));
    addBlueLabel(this, "Label9", tr("光子エネルギー間隔 ="), meiryo(14.25));
    m_widthCaption =
        widgets::addLabel(this, at("Label8"), QStringLiteral("Label8"),
                          widgets::designFont(widgets::kTimes, 15.75), kLabelAlignment);
    addBlueLabel(this, "Label4", tr("保存形式を選択して下さい"), meiryo(14.25));
    buildOptions();

    m_show = new widgets::CommandToolButton(this);
    widgets::place(m_show, at("Command3"));
    m_show->setText(tr("表示"));
    m_show->setFont(meiryo(11.25));
    // The same arrow drawing serves this button at 32 pixels and the picture beside the name box
    // at 28.
    m_show->setIcon(QIcon(rightArrowPixmap(32)));
    m_show->setIconSize(QSize(32, 32));
    m_show->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    widgets::setBackground(m_show, widgets::kLightYellow);
    connect(m_show, &QToolButton::clicked, this, &DataExportDialog::preview);

    addBlueLabel(this, "Label6", tr("ファイルに保存される内容・形式"), font());
    m_preview = new QListWidget(this);
    widgets::place(m_preview, at("List1"));
    m_preview->setFont(widgets::designFont(widgets::kMsGothic, 14.25));
    const QFont times = widgets::designFont(widgets::kTimes, 14.25);
    m_clear = widgets::addCommand(this, at("Command4"), QStringLiteral("Clear"), times,
                                  widgets::kLightYellow);
    connect(m_clear, &QPushButton::clicked, this, &DataExportDialog::clearPreview);

    buildFolderControls();

    m_arrow = new QLabel(this);
    widgets::place(m_arrow, at("Picture1"));
    m_arrow->setPixmap(rightArrowPixmap(28));
    m_arrow->setAlignment(Qt::AlignCenter);
    m_arrow->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    widgets::setBackground(m_arrow, widgets::kLightYellow);
    // The dialog filters this label's events, so `eventFilter` can turn a click on the picture
    // into focus on the name box.
    m_arrow->installEventFilter(this);
    addBlueLabel(this, "Label7", tr("保存"), font());

    addBlueLabel(this, "Label1", tr("保存ファイル名（拡張子なしで入力）"), meiryo(11.25));
    m_name = widgets::addTextBox(this, at("Text1"), widgets::designFont(widgets::kMsGothic, 12),
                                 Qt::black);
    // The design name is only a placeholder here; `open` clears the box before the user sees it.
    m_name->setText(QStringLiteral("Text1"));
    // Enter moves on to OK; while OK is disabled (no preview yet) it does nothing.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_ok->isEnabled()) {
            m_ok->setFocus(Qt::OtherFocusReason);
        }
    });
    m_ok = widgets::addCommand(this, at("Command1"), QStringLiteral("OK"), times,
                               widgets::kLightYellow);
    connect(m_ok, &QPushButton::clicked, this, &DataExportDialog::save);
    m_cancel = widgets::addCommand(this, at("Command2"), QStringLiteral("Cancel"), times,
                                   widgets::kLightYellow);
    // Cancel only hides the window, so the dialog and its last preview are kept for the next
    // `open`.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
}

// Each frame holds two auto-exclusive radio buttons; the `OptionPair`s keep them as first (the
// default) and second.
void DataExportDialog::buildOptions()
{
    // Frame6 first, so that Frame4 and Frame5 are drawn over it.
    addFrame("Frame6", tr("数値表示形式"));
    QGroupBox *normalisation = addFrame("Frame3", tr("相対フルエンス (光子数) "));
    m_normalisation = {addOption(normalisation, "Option5", tr("最大値を 1 として正規化")),
                       addOption(normalisation, "Option6", tr("全光子数を 1 として正規化"))};
    QGroupBox *unit = addFrame("Frame2", tr("光子エネルギー単位"));
    m_unit = {addOption(unit, "Option3", QStringLiteral("keV")),
              addOption(unit, "Option4", QStringLiteral("MeV"))};
    QGroupBox *energyForm = addFrame("Frame4", tr("光子エネルギー"));
    m_energyForm = {addOption(energyForm, "Option7", tr("実数表示")),
                    addOption(energyForm, "Option8", tr("指数表示"))};
    QGroupBox *valueForm = addFrame("Frame5", tr("相対フルエンス"));
    m_valueForm = {addOption(valueForm, "Option9", tr("実数表示")),
                   addOption(valueForm, "Option10", tr("指数表示"))};
    QGroupBox *separator = addFrame("Frame1", tr("データ区切り"));
    m_separator = {addOption(separator, "Option1", tr("カンマ区切り (拡張子 csv)")),
                   addOption(separator, "Option2", tr("スペース区切り (拡張子 dat)"))};
    // The defaults are set before the toggled signals are connected, so building the dialog does
    // not call `clearPreview`.
    selectDefaultOptions();
    // What is saved is what is shown: any change of an option takes the preview away.
    for (const OptionPair *pair :
         {&m_separator, &m_unit, &m_normalisation, &m_energyForm, &m_valueForm}) {
        // Each click toggles two buttons, one off and one on, so `clearPreview` runs twice; it is
        // idempotent.
        for (QRadioButton *option : {pair->first, pair->second}) {
            connect(option, &QRadioButton::toggled, this, &DataExportDialog::clearPreview);
        }
    }
}

void DataExportDialog::selectDefaultOptions()
{
    // Checking the first button of a pair unchecks the second through auto-exclusion. The toggled
    // connections then clear any preview.
    for (const OptionPair *pair :
         {&m_separator, &m_unit, &m_normalisation, &m_energyForm, &m_valueForm}) {
        pair->first->setChecked(true);
    }
}

QGroupBox *DataExportDialog::addFrame(std::string_view name, const QString &caption)
{
    return widgets::addFrame(this, at(name), caption, font());
}

QRadioButton *DataExportDialog::addOption(QWidget *frame, std::string_view name,
                                          const QString &text)
{
    // Options take the font of their frame, and their rectangles in `kLayout` are relative to that
    // frame.
    return widgets::addOption(frame, at(name), text, frame->font());
}

void DataExportDialog::buildFolderControls()
{
    addBlueLabel(this, "Label5", tr("保存フォルダを指定して下さい"), font());
    // The file list shows only existing .csv and .dat files, the two extensions a save can
    // produce, starting at the working folder.
    m_lists = makeFolderLists(this, QStringLiteral("*.csv;*.dat"), m_workingFolder);
    widgets::place(m_lists.drives, at("Drive1"));
    widgets::place(m_lists.folders, at("Dir1"));
    widgets::place(m_lists.files, at("File1"));
    addBlueLabel(this, "Label3", tr("既存ファイル (.csv  and  .dat)"), meiryo(11.25));
}

void DataExportDialog::open()
{
    m_preview->clear();
    // Re-reads the file list at the folder list's current folder, so files saved since the last
    // opening appear.
    m_lists.files->setFolder(m_lists.folders->folder());
    selectDefaultOptions();
    m_name->clear();
    // OK stays disabled until a preview succeeds.
    m_ok->setEnabled(false);
    m_widthCaption->setText(m_link.channelWidthCaption());
    if (!testAttribute(Qt::WA_Moved)) {
        // Placed once, inside the screen; afterwards it opens where it was.
        widgets::centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
    m_name->setFocus(Qt::OtherFocusReason);
}

bool DataExportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse press on the arrow picture is consumed; every other event goes on to the
    // default handling.
    if (watched == m_arrow && event->type() == QEvent::MouseButtonPress) {
        m_name->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A pair counts as its first choice unless its second button is checked, so comma, keV, maximum
// and decimal are what the defaults give.
ExportChoice DataExportDialog::choice() const
{
    ExportChoice chosen;
    chosen.separator = m_separator.second->isChecked() ? Separator::Space : Separator::Comma;
    chosen.unit = m_unit.second->isChecked() ? EnergyUnit::MeV : EnergyUnit::KeV;
    chosen.normalisation =
        m_normalisation.second->isChecked() ? Normalisation::TotalNumber : Normalisation::Maximum;
    chosen.energyForm =
        m_energyForm.second->isChecked() ? NumberForm::Exponent : NumberForm::Decimal;
    chosen.valueForm = m_valueForm.second->isChecked() ? NumberForm::Exponent : NumberForm::Decimal;
    return chosen;
}

// The old preview goes and OK is disabled before anything is read, so each early return leaves the
// dialog with no preview and no way to save.
void DataExportDialog::preview()
{
    m_preview->clear();
    m_ok->setEnabled(false);
    const ExportChoice chosen = choice();
    // The rows are those of the width the file was computed at, whatever the options of the
    // main window say now.
    const std::optional<calc::ChannelWidth> width = m_link.spectrumWidth();
    const std::filesystem::path path = resultFileLocation(m_workingFolder);
    std::vector<double> values;
    try {
        // One reading serves the check and the values, so a file replaced in between cannot
        // slip through.
        const std::string text = calc::readResultText(path);
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256);
        // Refused when no spectrum width is known, when the main window holds no digest, or when
        // the file read now differs from the one it wrote; this check also guards the `*width`
        // dereferences below.
        if (!width || m_link.resultFileDigest().isEmpty() || digest != m_link.resultFileDigest()) {
            widgets::messages().warning(this, staleResultMessage(kResultFile));
            return;
        }
        m_widthCaption->setText(widthCaption(*width));
        // Parsing expects exactly as many values as the export grid of that width has rows.
        values = calc::parseResultValues(path.string(), text, exportGrid(*width).count);
    } catch (const calc::CalcError &error) {
        widgets::messages().warning(this, resultErrorMessage(kResultFile, error));
        return;
    }
    const ExportGrid grid = exportGrid(*width);
    // The values are moved into the shared table, which then holds the lines that `save` writes
    // and `exportTable` exposes.
    buildExportLines(*m_table, chosen, grid.factor, std::move(values));
    m_exportHeader = exportHeader(chosen);
    m_exportCount = grid.count;
    m_preview->addItem(QString::fromStdString(m_exportHeader));
    // Lines are numbered from 1: with a count of 5, rows 1 to 5 follow the header, giving six list
    // items.
    for (int i = 1; i <= m_exportCount; ++i) {
        m_preview->addItem(QString::fromStdString(m_table->ExportLines[i]));
    }
    m_ok->setEnabled(true);
}

void DataExportDialog::forgetSpectrum()
{
    clearPreview();
}

void DataExportDialog::clearPreview()
{
    m_preview->clear();
    m_ok->setEnabled(false);
}

// This is reachable only while OK is enabled, that is, while the preview shown matches the current
// options.
void DataExportDialog::save()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        widgets::messages().warning(this, tr("ファイル名を入力して下さい"));
        return;
    }
    // Read again from the buttons; because any option change clears the preview, this is the
    // separator the preview was built with.
    const Separator separator =
        m_separator.second->isChecked() ? Separator::Space : Separator::Comma;
    const QString path =
        savePath(m_lists.files->folder(), name, QString::fromStdString(fileExtension(separator)));
    // A false result means the save must not go ahead, so the function returns without writing.
    if (!mayWriteTo(this, name, path, m_workingFolder)) {
        return;
    }
    try {
        // The header and the first `m_exportCount` lines from the last preview are what is
        // written.
        calc::writeFileAtomically(toFsPath(path),
                                  exportFileText(m_exportHeader, *m_table, m_exportCount),
                                  calc::ErrorKind::FileWrite);
    } catch (const calc::CalcError &error) {
        widgets::messages().warning(this, saveErrorMessage(path, widgets::calcDetail(error)));
        return;
    }
    widgets::messages().information(this, tr("データを %1 に保存しました").arg(path));
    // The window is hidden only after a successful write; on a failed write it stays open with its
    // preview.
    hide();
}

} // namespace dialogs
