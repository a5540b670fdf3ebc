#pragma once

#include <QListWidget>
#include <QString>
#include <QTest>

namespace testsupport {

/// Opens the absolute folder `path` in a folder list (`Dir1`) as a user does: a click on the
/// root row, then on each folder of the path in turn. False when a folder of the path is not
/// listed on the way.
inline bool openFolderByClicks(QListWidget *folders, const QString &path)
{
    const auto clickRow = [folders](QListWidgetItem *row) {
        folders->scrollToItem(row);
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                          folders->visualItemRect(row).center());
    };
    if (folders->count() == 0) {
        return false;
    }
    clickRow(folders->item(0));
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The folders inside the open one follow the path rows: the last row of that name.
        const QList<QListWidgetItem *> rows = folders->findItems(part, Qt::MatchExactly);
        if (rows.isEmpty()) {
            return false;
        }
        clickRow(rows.back());
    }
    return true;
}

} // namespace testsupport
