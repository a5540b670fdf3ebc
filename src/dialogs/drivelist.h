#pragma once

#include <QComboBox>
#include <QStringList>

namespace dialogs {

/// The drive list (`Drive1`): a combo box of the mounted volumes (`mountedDrives()`), read when
/// it is built. Choosing a drive by mouse or keyboard emits `driveChosen`; setting the shown
/// drive from code does not.
class DriveList final : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    /// Shows the drive that holds `folder`, without emitting `driveChosen`.
    void showDriveOf(const QString &folder);

    /// The root folder of the drive shown.
    QString drive() const;

signals:
    void driveChosen(const QString &root);

private:
    QStringList m_drives;
};

} // namespace dialogs
