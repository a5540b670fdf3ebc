#pragma once

#include <QListWidget>

namespace dialogs {

/// The folder list (`Dir1`): the folders from the root down to the current folder, each row
/// indented one step more, then the current folder's subfolders (`folderRows`). A click, a
/// double-click or Enter on a row opens that folder. The current folder changes only to a folder
/// that can be listed; a folder that cannot is ignored silently and the list keeps its folder.
class DirList final : public QListWidget
{
    Q_OBJECT

public:
    explicit DirList(QWidget *parent = nullptr);

    /// Makes `folder` the current folder and re-reads the rows. Returns false, changing nothing,
    /// when it cannot be listed. Emits `folderChanged` when the folder differs from before.
    bool setFolder(const QString &folder);

    /// The current folder (absolute, clean); empty before the first `setFolder`.
    QString folder() const { return m_folder; }

    /// Re-reads the rows of the current folder.
    void refresh();

signals:
    void folderChanged(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void openRow(int row);

    QString m_folder;
};

} // namespace dialogs
