/*
 * Builds and runs the bitmap export window, whose labels, drive, folder and file lists, name box,
 * OK and Cancel are placed by fixed twip geometry. Picking a listed file fills the name box. OK
 * first checks that the main window shows a spectrum and builds folder/name.bmp. It then lets
 * mayWriteTo refuse the save, and writes the graph image through a QSaveFile, so a failed write
 * leaves any existing file as it was. Success reports and hides the window; every refusal or
 * failure keeps it open.
 */
#include "imageexportdialog.h"

#include <array>

#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

#include "captionfit.h"
#include "controls.h"
#include "dirlist.h"
#include "drivelist.h"
#include "errortext.h"
#include "filelist.h"
#include "fonts.h"
#include "mainwindowlink.h"
#include "messages.h"
#include "reasons.h"
#include "savepaths.h"

namespace dialogs {

namespace {

constexpr int kWidthTwips = 5805;
constexpr int kHeightTwips = 8010;

constexpr std::array<widgets::TwipGeometry, 9> kLayout{{
    {"Label1", 840, 120, 3840, 360},
    {"Label3", 1080, 480, 3360, 360},
    {"Drive1", 360, 960, 4935, 345},
    {"Dir1", 360, 1320, 4935, 1620},
    {"File1", 360, 2880, 4935, 3210},
    {"Label2", 960, 6240, 3600, 360},
    {"Text1", 360, 6600, 4935, 330},
    {"Command1", 1200, 7200, 1335, 495},
    {"Command2", 3120, 7200, 1335, 495},
}};

// Finds a control's geometry in kLayout by its object name.
const widgets::TwipGeometry &at(std::string_view name)
{
    return widgets::geometryOf(kLayout, name);
}

/// Dialog labels centre their text vertically in the box.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignLeft | Qt::AlignVCenter;

/// Writes `image` as an uncompressed 24-bit BMP through a temporary file renamed into place.
/// Returns an empty text on success, else the reason.
QString writeBitmap(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return widgets::fileReason(file);
    }
    QImageWriter writer(&file, "BMP");
    // Converting to RGB888 makes the writer store 24-bit pixels whatever format the graph image
    // has.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        // The file's own failure where there is one, else "cannot be written".
        const QString reason = widgets::fileReason(file);
        // Drops the temporary file rather than committing it, so the target stays as it was.
        file.cancelWriting();
        return reason;
    }
    // commit renames the finished temporary file over the target; a failure here is reported like
    // a write failure.
    if (!file.commit()) {
        return widgets::fileReason(file);
    }
    return {};
}

} // namespace

ImageExportDialog::ImageExportDialog(MainWindowLink &link, const QString &workingFolder,
                                     QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_workingFolder(workingFolder)
{
    setObjectName(QStringLiteral("Form7"));
    widgets::makeDialogWindow(this, tr(" スペクトル画像保存"), kWidthTwips, kHeightTwips);
    build();
    // Translated captions that would be clipped get a smaller font.
    widgets::fitCaptions(this);
    // Tab order runs down the layout, then OK before Cancel.
    setTabOrder(m_lists.drives, m_lists.folders);
    setTabOrder(m_lists.folders, m_lists.files);
    setTabOrder(m_lists.files, m_name);
    setTabOrder(m_name, m_ok);
    setTabOrder(m_ok, m_cancel);
}

void ImageExportDialog::build()
{
    const QFont meiryo = widgets::designFont(widgets::kMeiryo, 12);
    widgets::addLabel(this, at("Label1"), tr("表示されているスペクトルの画像を"), meiryo,
                      kLabelAlignment, widgets::kBlue);
    widgets::addLabel(this, at("Label3"), tr("ビットマップ形式で保存します"), meiryo,
                      kLabelAlignment, widgets::kBlue);
    m_lists = makeFolderLists(this, QStringLiteral("*.bmp"), m_workingFolder);
    widgets::place(m_lists.drives, at("Drive1"));
    widgets::place(m_lists.folders, at("Dir1"));
    widgets::place(m_lists.files, at("File1"));
    m_lists.drives->setFont(widgets::designFont(widgets::kMsGothic, 11.25));
    m_lists.folders->setFont(widgets::designFont(widgets::kMsGothic, 11.25));
    m_lists.files->setFont(widgets::designFont(widgets::kMsGothic, 12));
    connect(m_lists.files, &FileList::fileChosen, this, &ImageExportDialog::chooseFile);
    widgets::addLabel(this, at("Label2"), tr("ファイル名（拡張子なしで入力）"), meiryo,
                      kLabelAlignment, widgets::kBlue);
    m_name = widgets::addTextBox(this, at("Text1"), meiryo, Qt::black);
    // The box starts with the text "Text1"; open clears it before each showing.
    m_name->setText(QStringLiteral("Text1"));
    const QFont times = widgets::designFont(widgets::kTimes, 14.25);
    m_ok = widgets::addCommand(this, at("Command1"), QStringLiteral("OK"), times,
                               widgets::kLightYellow);
    connect(m_ok, &QPushButton::clicked, this, &ImageExportDialog::save);
    m_cancel = widgets::addCommand(this, at("Command2"), QStringLiteral("Cancel"), times,
                                   widgets::kLightYellow);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void ImageExportDialog::open()
{
    // Re-reads the file list, so files written since the last showing appear.
    m_lists.files->setFolder(m_lists.folders->folder());
    m_name->clear();
    // Qt sets WA_Moved once the window has been moved, so this test holds only until the first
    // placement.
    if (!testAttribute(Qt::WA_Moved)) {
        // Placed once, inside the screen; afterwards it opens where it was.
        widgets::centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

void ImageExportDialog::chooseFile(const QString &name)
{
    // Every listed name ends in ".bmp" in some letter case.
    m_name->setText(name.left(name.size() - 4));
}

void ImageExportDialog::save()
{
    // After the reset the graph is the empty frame: there is no spectrum to save.
    if (!m_link.spectrumWidth()) {
        widgets::messages().warning(this, noSpectrumMessage());
        return;
    }
    const QString name = m_name->text();
    // The folder comes from the file list, which folderChanged keeps equal to the folder list's
    // folder.
    const QString path = savePath(m_lists.files->folder(), name, QStringLiteral(".bmp"));
    // False ends the save here with the dialog left open.
    if (!mayWriteTo(this, name, path, m_workingFolder)) {
        return;
    }
    const QString failure = writeBitmap(m_link.graphImage(), path);
    if (!failure.isEmpty()) {
        widgets::messages().warning(this, saveErrorMessage(path, failure));
        return;
    }
    // Hides only after a successful write; every earlier return leaves the dialog open for another
    // try.
    widgets::messages().information(this, tr("グラフをBMP画像として保存しました。"));
    hide();
}

} // namespace dialogs
