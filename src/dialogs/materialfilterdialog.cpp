/*
 * Builds and runs the material filter dialog. The constructor lays out the controls from a twip
 * table. open() refreshes the file list and empties the fields before showing the dialog. Picking
 * a file reads only its title, shows it and passes it to the main window link. OK checks the
 * selection, the thickness and the filter count, then reads the whole file, and only after all of
 * that hands the material and thickness to the link and hides. Each refusal returns before the
 * link gets a filter, so the dialog stays open with what was typed.
 */
#include "materialfilterdialog.h"

#include <array>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calcerror.h"
#include "captionfit.h"
#include "controls.h"
#include "errortext.h"
#include "filelist.h"
#include "fonts.h"
#include "mainwindowlink.h"
#include "materialfile.h"
#include "messages.h"
#include "numberbox.h"
#include "savepaths.h"

namespace dialogs {

namespace {

constexpr int kWidthTwips = 7230;
constexpr int kHeightTwips = 2955;

// Twip boxes keyed by control object name; at() finds entries by these names, so a name changed
// here must also change in every at() call in build().
constexpr std::array<widgets::TwipGeometry, 9> kLayout{{
    {"Label1", 600, 360, 1935, 240},
    {"File1", 360, 720, 2655, 1770},
    {"Label4", 3240, 840, 495, 240},
    {"Label5", 3840, 840, 3015, 300},
    {"Label2", 3360, 1320, 495, 240},
    {"Text2", 4080, 1320, 1215, 315},
    {"Label3", 5520, 1320, 435, 300},
    {"Command1", 3840, 2040, 1095, 495},
    {"Command2", 5520, 2040, 1095, 495},
}};

const widgets::TwipGeometry &at(std::string_view name)
{
    return widgets::geometryOf(kLayout, name);
}

/// Dialog labels centre their text vertically in the box.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

MaterialFilterDialog::MaterialFilterDialog(const calc::CalcState &state, MainWindowLink &link,
                                           const QString &workingFolder, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_link(link)
    , m_workingFolder(workingFolder)
{
    setObjectName(QStringLiteral("Form1"));
    widgets::makeDialogWindow(this, tr("任意フィルター設定"), kWidthTwips, kHeightTwips);
    setFont(widgets::designFont(widgets::kMsGothic, 9));
    build();
    // Translated captions that would be clipped get a smaller font.
    widgets::fitCaptions(this);
    // Set after build(), because every widget must exist; tabbing runs file list, OK, Cancel, then
    // thickness.
    setTabOrder(m_files, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_thickness);
}

void MaterialFilterDialog::build()
{
    widgets::addLabel(this, at("Label1"), tr("フィルターを選択"),
                      widgets::designFont(widgets::kMaruGothic, 12), kLabelAlignment,
                      widgets::kBlue);
    // fileChosen drives chooseFile, so picking a file reads its title straight away.
    m_files = new FileList(QStringLiteral("*.ele;*.mix"), this);
    widgets::place(m_files, at("File1"));
    m_files->setFont(widgets::designFont(widgets::kMsPGothic, 12));
    connect(m_files, &FileList::fileChosen, this, &MaterialFilterDialog::chooseFile);

    widgets::addLabel(this, at("Label4"), tr("材質"), widgets::designFont(widgets::kMsGothic, 12),
                      kLabelAlignment);
    m_material = widgets::addLabel(this, at("Label5"), QStringLiteral("Label5"),
                                   widgets::designFont(widgets::kTimes, 14.25), Qt::AlignCenter);
    m_material->setFrameStyle(QFrame::Box | QFrame::Plain);
    widgets::setBackground(m_material, Qt::white);

    widgets::addLabel(this, at("Label2"), tr("厚さ"), widgets::designFont(widgets::kMaruGothic, 12),
                      kLabelAlignment);
    m_thickness = widgets::addTextBox(this, at("Text2"),
                                      widgets::designFont(widgets::kTimes, 14.25), Qt::black);
    // This placeholder is never seen in use: open() clears the box before each showing.
    m_thickness->setText(QStringLiteral("Text2"));
    // Enter only moves focus to OK once something is typed; it never presses OK, so a second Enter
    // is needed to accept.
    connect(m_thickness, &QLineEdit::returnPressed, this, [this] {
        if (!m_thickness->text().isEmpty()) {
            m_ok->setFocus(Qt::OtherFocusReason);
        }
    });
    widgets::widenToText(widgets::addLabel(this, at("Label3"), QStringLiteral("mm"),
                                           widgets::designFont(widgets::kCentury, 12),
                                           kLabelAlignment));

    const QFont century = widgets::designFont(widgets::kCentury, 12);
    m_ok = widgets::addCommand(this, at("Command1"), QStringLiteral("OK"), century,
                               widgets::kLightYellow);
    connect(m_ok, &QPushButton::clicked, this, &MaterialFilterDialog::accept);
    m_cancel = widgets::addCommand(this, at("Command2"), QStringLiteral("Cancel"), century,
                                   widgets::kLightYellow);
    // Cancel hides instead of closing, so the widget and its selection survive for the next
    // open().
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void MaterialFilterDialog::open()
{
    // Material files copied into the folder since the last opening appear; the chosen file
    // stays chosen while it is still there.
    const QString chosen = m_files->selectedFile();
    m_files->setFolder(m_workingFolder);
    // An empty previous choice, or a file no longer in the folder, leaves the list with no
    // selection.
    if (const QList<QListWidgetItem *> same = m_files->findItems(chosen, Qt::MatchExactly);
        !chosen.isEmpty() && !same.isEmpty()) {
        m_files->setCurrentItem(same.front());
        same.front()->setSelected(true);
    }
    m_material->clear();
    m_thickness->clear();
    // Centred only on the first opening, so a dialog the user has moved keeps its place later.
    if (!m_placed) {
        m_placed = true;
        widgets::centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

QString MaterialFilterDialog::materialPath(const QString &name) const
{
    // Joined with "/" and no check of the name: folder "/data" and name "al.ele" give
    // "/data/al.ele".
    return m_workingFolder + QLatin1Char('/') + name;
}

void MaterialFilterDialog::chooseFile(const QString &name)
{
    std::string title;
    try {
        // Only the title is read here. The full file is read and checked again in accept(), so a
        // file that passes here can still be refused there.
        title = calc::readMaterialTitle(toFsPath(materialPath(name)));
    } catch (const calc::CalcError &error) {
        m_material->clear();
        widgets::messages().warning(this, materialErrorMessage(name, error));
        return;
    }
    // On a read error the return above skips this, so the link only hears of titles that were
    // read.
    m_link.materialTitleRead(title);
    m_material->setText(QString::fromStdString(title));
    m_thickness->setFocus(Qt::OtherFocusReason);
}

void MaterialFilterDialog::accept()
{
    // While a calculation runs, OK is silently ignored, with no warning.
    if (m_link.calculationRunning()) {
        return;
    }
    const QString name = m_files->selectedFile();
    if (name.isEmpty()) {
        widgets::messages().warning(this, tr("フィルター材質が未選択です。"));
        return;
    }
    if (m_thickness->text().isEmpty()) {
        widgets::messages().warning(this, tr("フィルターの厚さを入力して下さい。"));
        refuseThickness();
        return;
    }
    // A thickness of 0 passes; only values below 0 are refused.
    if (widgets::numberIn(m_thickness) < 0) {
        widgets::messages().warning(
            this, tr("フィルターの厚さが負の値です。0 以上の値を入力して下さい。"));
        refuseThickness();
        return;
    }
    // With the filter slots full, OK disables the main window's filter command and returns without
    // a warning, leaving the dialog open.
    if (m_state.ExtraFilterCount >= calc::kMaxFilters) {
        m_link.setFilterCommandEnabled(false);
        return;
    }
    calc::MaterialFile material;
    try {
        // Read last, after every cheaper check, so a bad file changes nothing; its warning also
        // says that no filter was added.
        material = calc::readMaterialFile(toFsPath(materialPath(name)));
    } catch (const calc::CalcError &error) {
        widgets::messages().warning(this, materialErrorMessage(name, error) +
                                              tr("\nフィルターは追加されていません。"));
        return;
    }
    // Hiding only after the link has the filter keeps the dialog open on any earlier return.
    m_link.addMaterialFilter(material, widgets::numberIn(m_thickness));
    hide();
}

void MaterialFilterDialog::refuseThickness()
{
    // Typing replaces the refused text instead of adding to it.
    m_thickness->setFocus(Qt::OtherFocusReason);
    m_thickness->selectAll();
}

} // namespace dialogs
