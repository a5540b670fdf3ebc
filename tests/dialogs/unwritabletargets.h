#pragma once

#include <memory>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "childwidget.h"
#include "privatemount.h"
#include "recordingmessages.h"

// The saves the export dialogs must refuse, shared by their suites: each suite takes its rows
// from one table source here, sets a row up with one constructor, saves its own way, and checks
// the refusal with `verifyRefused`. After a constructor or `verifyRefused` the caller returns
// when QTest::currentTestFailed() says a check inside failed.

namespace testsupport {

/// Everything in `folder` but "." and "..", hidden entries included.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

/// Checks that `dialog` refused a save to `path`: one warning naming `path` (and `reason` when
/// one is given), no message of a completed save, the dialog still open.
inline void verifySaveRefused(const RecordingMessages &messages, const QWidget *dialog,
                              const QString &path, const QString &reason = QString())
{
    QCOMPARE(messages.warnings().size(), 1);
    const QString warning = messages.warnings().front();
    QVERIFY2(warning.contains(path), qPrintable(warning));
    if (!reason.isEmpty()) {
        QVERIFY2(warning.contains(reason), qPrintable(warning));
    }
    QVERIFY(messages.informations().isEmpty());
    QVERIFY(dialog->isVisible());
}

/// A target in a writable working folder that still cannot take the file: the open folder
/// replaced by a regular file behind the dialog's back, a typed name holding a separator, a name
/// an existing folder already has.
class UnwritableTarget final
{
public:
    /// The table for a dialog that saves the typed `stem` with `extension` (".csv"): the name
    /// to type, whether the open folder "sub" becomes a file, and the path the save goes to,
    /// relative to the working folder.
    static void addRows(const QString &stem, const QString &extension)
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderBecomesAFile");
        QTest::addColumn<QString>("target");

        const QString inSub = QStringLiteral("sub/") + stem;
        QTest::newRow("folder replaced by a regular file") << stem << true << inSub + extension;
        QTest::newRow("name holding a separator") << inSub << false << inSub + extension;
        QTest::newRow("name of an existing folder")
            << QStringLiteral("taken") << false << QStringLiteral("taken") + extension;
    }

    /// Sets up the current row in `folder`, the working folder `dialog` has open, which holds
    /// the folder "sub": a folder "taken" + `extension` in every row; for "folder replaced by a
    /// regular file", "sub" opened in the dialog's folder list and then made a file.
    UnwritableTarget(QWidget *dialog, const QString &folder, const QString &extension)
        : m_folder(folder)
    {
        QFETCH(QString, name);
        QFETCH(bool, folderBecomesAFile);
        QFETCH(QString, target);
        m_typed = name;
        m_folderBecomesAFile = folderBecomesAFile;
        m_path = folder + QLatin1Char('/') + target;

        QVERIFY(QDir(folder).mkdir(QStringLiteral("taken") + extension));
        if (folderBecomesAFile) {
            auto *folders = child<QListWidget>(dialog, "Dir1");
            const QList<QListWidgetItem *> sub =
                folders->findItems(QStringLiteral("sub"), Qt::MatchExactly);
            QCOMPARE(sub.size(), 1);
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                              folders->visualItemRect(sub.front()).center());
            QVERIFY(QDir(subFolder()).removeRecursively());
            QFile file(subFolder());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a file now");
        }
        m_before = folderEntries(folder);
        m_beforeSub = folderEntries(subFolder());
    }

    /// What the user types as the file name.
    QString typedName() const { return m_typed; }

    bool folderBecomesAFile() const { return m_folderBecomesAFile; }

    /// Checks the refusal, and that the working folder and "sub" hold what they held before.
    void verifyRefused(const RecordingMessages &messages, const QWidget *dialog) const
    {
        verifySaveRefused(messages, dialog, m_path);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(folderEntries(m_folder), m_before);
        QCOMPARE(folderEntries(subFolder()), m_beforeSub);
        QVERIFY(!QFileInfo(m_path).isFile());
    }

private:
    QString subFolder() const { return m_folder + QStringLiteral("/sub"); }

    QString m_folder;
    QString m_typed;
    bool m_folderBecomesAFile = false;
    QString m_path;
    QStringList m_before;
    QStringList m_beforeSub;
};

/// A folder that refuses new files although root may write anywhere its permissions are asked:
/// a small file system of the test's own, read-only or full, holding an earlier file of the
/// name the save uses; or /proc or /sys.
class UnwritableFolder final
{
public:
    /// The table: the system folder (empty for a private file system), whether that file system
    /// is full rather than read-only, and what the warning must name besides the path:
    /// `readOnlyReason` for the read-only file system, as the dialog's way of saving words it
    /// (the system's reasons in the interface's words, Japanese here).
    static void addRows(const QString &readOnlyReason)
    {
        QTest::addColumn<QString>("systemFolder");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("reason");

        QTest::newRow("read-only file system") << QString() << false << readOnlyReason;
        QTest::newRow("file system full")
            << QString() << true << QStringLiteral("ディスクの空き容量がありません");
        QTest::newRow("/proc refuses new files") << QStringLiteral("/proc") << false << QString();
        QTest::newRow("/sys refuses new files") << QStringLiteral("/sys") << false << QString();
    }

    /// Sets up the current row: the system folder, or a private file system mounted at
    /// `workingFolder`/mnt holding `fileName` with `earlierContent()`. See `skipReason`.
    UnwritableFolder(const QString &workingFolder, const QString &fileName)
    {
        QFETCH(QString, systemFolder);
        QFETCH(bool, full);
        QFETCH(QString, reason);
        m_reason = reason;
        m_folder = systemFolder;
        if (m_folder.isEmpty()) {
            m_folder = workingFolder + QStringLiteral("/mnt");
            m_mount = std::make_unique<PrivateMount>(
                m_folder, full ? PrivateMount::State::Full : PrivateMount::State::ReadOnly,
                QList<std::pair<QString, QByteArray>>{{fileName, earlierContent()}});
            m_skipReason = m_mount->failure();
            m_before = folderEntries(m_folder);
        } else if (!QFileInfo(m_folder).isDir()) {
            m_skipReason = QStringLiteral("no such folder on this system");
        }
        m_path = m_folder + QLatin1Char('/') + fileName;
    }

    /// What the earlier file on the private file system holds.
    static QByteArray earlierContent() { return QByteArrayLiteral("an earlier file\r\n"); }

    /// Empty when the folder is ready; else why this row cannot run here (the caller skips).
    QString skipReason() const { return m_skipReason; }

    /// The folder to save into.
    QString folder() const { return m_folder; }

    /// Checks the refusal, and that nothing half written is left: on the private file system
    /// the same entries as before and the earlier file whole, elsewhere no file at all.
    void verifyRefused(const RecordingMessages &messages, const QWidget *dialog) const
    {
        verifySaveRefused(messages, dialog, m_path, m_reason);
        if (QTest::currentTestFailed()) {
            return;
        }
        if (m_mount) {
            QCOMPARE(folderEntries(m_folder), m_before);
            QFile earlier(m_path);
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), earlierContent());
        } else {
            QVERIFY(!QFileInfo::exists(m_path));
        }
    }

private:
    QString m_folder;
    QString m_path;
    QString m_reason;
    QString m_skipReason;
    std::unique_ptr<PrivateMount> m_mount;
    QStringList m_before;
};

} // namespace testsupport
