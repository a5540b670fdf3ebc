/*
 * Lists the files of one folder that match the pattern. It reports a chosen name through
 * fileChosen, either on a click or when keyboard movement selects a new row.
 */
#include "filelist.h"

#include <QKeyEvent>

#include "folderlisting.h"

namespace dialogs {

FileList::FileList(const QString &pattern, QWidget *parent)
    : QListWidget(parent)
    , m_pattern(pattern)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit fileChosen(item->text()); });
}

void FileList::setFolder(const QString &folder)
{
    m_folder = normalFolder(folder);
    refresh();
}

void FileList::refresh()
{
    clear();
    addItems(matchingFiles(m_folder, m_pattern));
}

QString FileList::selectedFile() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    const QListWidgetItem *before = currentItem();
    QListWidget::keyPressEvent(event);
    const QListWidgetItem *after = currentItem();
    // Comparing the current item before and after the base handler limits the signal to keys that
    // moved to a different, selected row.
    if (after != nullptr && after != before && after->isSelected()) {
        emit fileChosen(after->text());
    }
}

} // namespace dialogs
