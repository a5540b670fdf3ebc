/*
 * Drives the drive, folder and file lists from makeFolderLists with real mouse and key events in a
 * shown window over a fresh temporary tree. Opening a folder row, by click or Return, changes the
 * folder list's folder, emits folderChanged once with the full path and moves the file list to the
 * same folder. A folder or drive that cannot be listed leaves the folder unchanged. The file list
 * shows only names matching the pattern and reports a chosen name through fileChosen. Neither list
 * rereads the disk until refresh.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "dirlist.h"
#include "drivelist.h"
#include "filelist.h"
#include "folderlisting.h"
#include "folderlists.h"

namespace {

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Takes the last row with exactly this text, or null when no row has it.
QListWidgetItem *itemLabelled(QListWidget *list, const QString &label)
{
    const QList<QListWidgetItem *> found = list->findItems(label, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.back();
}

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts.append(list->item(row)->text());
    }
    return texts;
}

} // namespace

/// The three lists wired as in the save dialogs, over the tree
///   top/ one.csv two.DAT skip.txt   top/Alpha/ a1.csv (holding deep/)   top/beta/inner/
class TestFolderLists final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickOpensRow_data();
    void clickOpensRow();
    void enterOpensTheRowMovedTo();
    void doubleClickOpensTheRowOnce();
    void folderThatVanishedIsIgnored();
    void unlistableFolderIsRefused();
    void unreadableDriveKeepsTheFolder();
    void fileClickAndKeyboardChooseAFile();
    void refreshRereadsTheFolder();

private:
    QString top() const { return QDir::cleanPath(m_dir->path()); }

    void clickRow(QListWidget *list, const QString &label);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    // Its list pointers are used only between init and cleanup, while m_window exists.
    dialogs::FolderLists m_lists;
};

void TestFolderLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    touch(top() + QStringLiteral("/one.csv"));
    touch(top() + QStringLiteral("/two.DAT"));
    touch(top() + QStringLiteral("/skip.txt"));
    QVERIFY(QDir(top()).mkpath(QStringLiteral("Alpha/deep")));
    QVERIFY(QDir(top()).mkpath(QStringLiteral("beta/inner")));
    touch(top() + QStringLiteral("/Alpha/a1.csv"));

    m_window = std::make_unique<QWidget>();
    // Starts at the tree's top with the export patterns, so skip.txt is never listed.
    m_lists = dialogs::makeFolderLists(m_window.get(), QStringLiteral("*.csv;*.dat"), top());
    // Fixed sizes keep every row on screen, where the mouse events are aimed.
    m_lists.drives->setGeometry(0, 0, 300, 24);
    m_lists.folders->setGeometry(0, 30, 300, 400);
    m_lists.files->setGeometry(0, 440, 300, 200);
    m_window->resize(300, 640);
    m_window->show();
}

void TestFolderLists::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void TestFolderLists::clickRow(QListWidget *list, const QString &label)
{
    QListWidgetItem *item = itemLabelled(list, label);
    QVERIFY2(item != nullptr, qPrintable(label));
    // The row is scrolled into view before its rectangle is taken, and the click lands on its
    // centre in viewport coordinates.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void TestFolderLists::clickOpensRow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("a subfolder") << ""
                                 << "Alpha"
                                 << "Alpha" << QStringList{"a1.csv"};
    // A chain row opens its own folder, here the parent of the start.
    QTest::newRow("the parent in the chain") << "Alpha/deep"
                                             << "Alpha"
                                             << "Alpha" << QStringList{"a1.csv"};
    QTest::newRow("a subfolder one level further down") << "Alpha"
                                                        << "deep"
                                                        << "Alpha/deep" << QStringList{};
}

void TestFolderLists::clickOpensRow()
{
    QFETCH(QString, start);
    QFETCH(QString, label);
    QFETCH(QString, opened);
    QFETCH(QStringList, files);

    QVERIFY(m_lists.folders->setFolder(top() + QLatin1Char('/') + start));
    QSignalSpy changes(m_lists.folders, &dialogs::DirList::folderChanged);
    clickRow(m_lists.folders, label);

    const QString expected = top() + QLatin1Char('/') + opened;
    QCOMPARE(m_lists.folders->folder(), expected);
    // Exactly one folderChanged, carrying the full path of the opened folder.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.front().front().toString(), expected);
    QCOMPARE(m_lists.files->folder(), expected);
    QCOMPARE(rowTexts(m_lists.files), files);
    // The rows now describe the new folder: its own row is the current one.
    QCOMPARE(m_lists.folders->currentItem()->text(), QFileInfo(expected).fileName());
}

void TestFolderLists::enterOpensTheRowMovedTo()
{
    // At the top, End reaches the last row, beta, the later of the two subfolders; Return then
    // opens it.
    QTest::keyClick(m_lists.folders, Qt::Key_End);
    QCOMPARE(m_lists.folders->currentItem()->text(), QStringLiteral("beta"));
    QTest::keyClick(m_lists.folders, Qt::Key_Return);
    QCOMPARE(m_lists.folders->folder(), top() + QStringLiteral("/beta"));
    QCOMPARE(m_lists.files->folder(), top() + QStringLiteral("/beta"));
}

void TestFolderLists::doubleClickOpensTheRowOnce()
{
    QListWidgetItem *beta = itemLabelled(m_lists.folders, QStringLiteral("beta"));
    QVERIFY(beta != nullptr);
    // The sequence a window system delivers: press, release, double-click, release.
    QWidget *viewport = m_lists.folders->viewport();
    const QPoint at = m_lists.folders->visualItemRect(beta).center();
    // mouseClick is a press plus a release; the double click and release then land on the same
    // point.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // After the first click beta's subfolder "inner" lies under the pointer; the second click
    // must not open it.
    QCOMPARE(m_lists.folders->folder(), top() + QStringLiteral("/beta"));
}

void TestFolderLists::folderThatVanishedIsIgnored()
{
    // The beta row is still shown from the earlier listing when its folder is removed.
    QVERIFY(QDir(top() + QStringLiteral("/beta")).removeRecursively());
    QSignalSpy changes(m_lists.folders, &dialogs::DirList::folderChanged);
    clickRow(m_lists.folders, QStringLiteral("beta"));
    QCOMPARE(m_lists.folders->folder(), top());
    // Clicking that stale row neither changes the folder nor emits folderChanged.
    QCOMPARE(changes.size(), 0);
}

void TestFolderLists::unlistableFolderIsRefused()
{
    QSignalSpy changes(m_lists.folders, &dialogs::DirList::folderChanged);
    // setFolder returns false for a file, a path through a file and a missing folder.
    QVERIFY(!m_lists.folders->setFolder(top() + QStringLiteral("/one.csv")));
    QVERIFY(!m_lists.folders->setFolder(top() + QStringLiteral("/one.csv/inside")));
    QVERIFY(!m_lists.folders->setFolder(top() + QStringLiteral("/missing")));
    QCOMPARE(m_lists.folders->folder(), top());
    QCOMPARE(changes.size(), 0);
}

void TestFolderLists::unreadableDriveKeepsTheFolder()
{
    const QString driveBefore = m_lists.drives->drive();
    // Emitting driveChosen with a path that does not exist leaves the folder and file lists at top
    // and the drive list on its earlier drive.
    emit m_lists.drives->driveChosen(top() + QStringLiteral("/no-such-drive"));
    QCOMPARE(m_lists.folders->folder(), top());
    QCOMPARE(m_lists.files->folder(), top());
    QCOMPARE(m_lists.drives->drive(), driveBefore);
    // That earlier drive is the mounted drive holding the start folder.
    QCOMPARE(driveBefore, dialogs::driveOf(top(), dialogs::mountedDrives()));
}

void TestFolderLists::fileClickAndKeyboardChooseAFile()
{
    QCOMPARE(rowTexts(m_lists.files), (QStringList{"one.csv", "two.DAT"}));
    QCOMPARE(m_lists.files->selectedFile(), QString());
    QSignalSpy chosen(m_lists.files, &dialogs::FileList::fileChosen);
    clickRow(m_lists.files, QStringLiteral("two.DAT"));
    QCOMPARE(chosen.size(), 1);
    // fileChosen carries the bare file name, not a path, and selectedFile matches it.
    QCOMPARE(chosen.back().front().toString(), QStringLiteral("two.DAT"));
    QCOMPARE(m_lists.files->selectedFile(), QStringLiteral("two.DAT"));

    // Moving the current row by key chooses that file and emits fileChosen again.
    QTest::keyClick(m_lists.files, Qt::Key_Up);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.back().front().toString(), QStringLiteral("one.csv"));
    QCOMPARE(m_lists.files->selectedFile(), QStringLiteral("one.csv"));
}

void TestFolderLists::refreshRereadsTheFolder()
{
    touch(top() + QStringLiteral("/new.csv"));
    // The new file stays unlisted until refresh, which then sorts it first.
    QCOMPARE(rowTexts(m_lists.files), (QStringList{"one.csv", "two.DAT"}));
    m_lists.files->refresh();
    QCOMPARE(rowTexts(m_lists.files), (QStringList{"new.csv", "one.csv", "two.DAT"}));

    QVERIFY(QDir(top()).mkpath(QStringLiteral("gamma")));
    QVERIFY(itemLabelled(m_lists.folders, QStringLiteral("gamma")) == nullptr);
    // The folder list likewise picks up a new subfolder only on its own refresh.
    m_lists.folders->refresh();
    QVERIFY(itemLabelled(m_lists.folders, QStringLiteral("gamma")) != nullptr);
}

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TestFolderLists)
#include "test_folderlists.moc"
