#pragma once

#include <QListWidget>

namespace dialogs {

/// The file list (`File1`): the files of one folder whose names match a pattern such as
/// "*.csv;*.dat" (`matchingFiles`), sorted. The rows are read by `setFolder` and `refresh` only.
/// A click on a row, or moving the selection with the keyboard, emits `fileChosen`.
class FileList final : public QListWidget
{
    Q_OBJECT

public:
    explicit FileList(const QString &pattern, QWidget *parent = nullptr);

    /// Points the list at `folder` and re-reads it.
    void setFolder(const QString &folder);

    QString folder() const { return m_folder; }

    QString pattern() const { return m_pattern; }

    /// Re-reads the current folder; the selection is dropped.
    void refresh();

    /// The name of the selected file, or an empty text when none is selected.
    QString selectedFile() const;

signals:
    void fileChosen(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_pattern;
    QString m_folder;
};

} // namespace dialogs
