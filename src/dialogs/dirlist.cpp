#include "dirlist.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "folderlisting.h"

namespace dialogs {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 10;

/// Shifts each row right by its depth, as the classic folder list draws its tree.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(shifted.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    static int indent(const QModelIndex &index)
    {
        return index.data(kDepthRole).toInt() * kIndentPixels;
    }
};

} // namespace

DirList::DirList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are replaced inside the click handler; the view keeps only a persistent index of
    // the pressed row, which the replacement invalidates safely.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openRow(row(item)); });
}

bool DirList::setFolder(const QString &folder)
{
    const QString path = normalFolder(folder);
    if (!isListableFolder(path)) {
        return false;
    }
    const bool changed = path != m_folder;
    m_folder = path;
    refresh();
    if (changed) {
        emit folderChanged(m_folder);
    }
    return true;
}

void DirList::refresh()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int currentRow = 0;
    for (const FolderRow &entry : folderRows(m_folder)) {
        auto *item = new QListWidgetItem(entry.open ? openIcon : closedIcon, entry.label, this);
        item->setData(kPathRole, entry.path);
        item->setData(kDepthRole, entry.depth);
        if (entry.path == m_folder) {
            currentRow = count() - 1;
        }
    }
    setCurrentRow(currentRow);
}

void DirList::openRow(int row)
{
    if (const QListWidgetItem *entry = item(row)) {
        setFolder(entry->data(kPathRole).toString());
    }
}

void DirList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openRow(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of a double-click has opened the row already; the second one is taken
    // for nothing, so that it cannot open whatever row now lies under the pointer.
    event->accept();
}

} // namespace dialogs
