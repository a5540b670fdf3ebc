/*
 * Fills the combo box once from mountedDrives(); row i always stands for m_drives[i], which maps
 * indexes to roots both ways.
 */
#include "drivelist.h"

#include "folderlisting.h"

namespace dialogs {

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
    , m_drives(mountedDrives())
{
    addItems(m_drives);
    // activated is emitted for user choices only, so the setCurrentIndex in showDriveOf emits
    // nothing.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit driveChosen(m_drives.value(index)); });
}

void DriveList::showDriveOf(const QString &folder)
{
    setCurrentIndex(static_cast<int>(m_drives.indexOf(driveOf(folder, m_drives))));
}

QString DriveList::drive() const
{
    return m_drives.value(currentIndex());
}

} // namespace dialogs
