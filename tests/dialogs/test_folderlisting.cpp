/*
 * Checks the folder-listing helpers against a tree rebuilt in a fresh temporary folder before each
 * slot: files matched by a semicolon-separated pattern, the rows a folder tree shows, pattern
 * splitting, path normalising and the drive that holds a folder. Matching and sorting ignore
 * letter case, and names starting with a dot are left out of both file and folder listings. The
 * root and mounted-drive checks read the real machine instead of the tree.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "folderlisting.h"

namespace {

/// The folder tree the listings are read from:
///   a.csv B.DAT c.txt d.Csv .hidden.csv image.bmp PIC.BMP x.ele y.MIX notes.csv.bak
///   Alpha/ (holding inner/ and Zed/), beta/, gamma.csv/, .secret/
void makeTree(const QString &root)
{
    // The names mix letter cases, a dot-prefixed name, a second extension and unrelated kinds, so
    // each pattern has names to accept and names to reject.
    for (const char *name : {"a.csv", "B.DAT", "c.txt", "d.Csv", ".hidden.csv", "image.bmp",
                             "PIC.BMP", "x.ele", "y.MIX", "notes.csv.bak"}) {
        QFile file(root + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QDir dir(root);
    // gamma.csv is a folder whose name matches a file pattern; Alpha comes with two subfolders.
    for (const char *folder : {"Alpha/inner", "Alpha/Zed", "beta", "gamma.csv", ".secret"}) {
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    }
}

} // namespace

class TestFolderListing final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void matchingFiles_data();
    void matchingFiles();
    void folderRowsChainThenSubfolders_data();
    void folderRowsChainThenSubfolders();
    void folderRowsOfTheRoot();
    void patternParts_data();
    void patternParts();
    void normalFolder_data();
    void normalFolder();
    void driveOf_data();
    void driveOf();
    void mountedDrivesStartAtTheRoot();
    void listableFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFolderListing::init()
{
    // Replacing the QTemporaryDir destroys the previous one, which removes its folder, so every
    // slot starts from an untouched tree.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeTree(m_dir->path());
}

void TestFolderListing::matchingFiles_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    // The whole name must match, so notes.csv.bak is left out, as are the folder gamma.csv and the
    // hidden .hidden.csv.
    QTest::newRow("export tables in any letter case, sorted without case")
        << "*.csv;*.dat" << QStringList{"a.csv", "B.DAT", "d.Csv"};
    QTest::newRow("bitmaps with an upper-case extension too")
        << "*.bmp" << QStringList{"image.bmp", "PIC.BMP"};
    QTest::newRow("material files of both kinds") << "*.ele;*.mix" << QStringList{"x.ele", "y.MIX"};
    QTest::newRow("blanks and empty parts in the pattern")
        << " *.ele ; ;*.mix ;" << QStringList{"x.ele", "y.MIX"};
    QTest::newRow("nothing matches") << "*.xyz" << QStringList{};
    // Sorted without case, PIC.BMP falls between notes.csv.bak and x.ele.
    QTest::newRow("every visible file, no folders")
        << "*" << QStringList{"a.csv",         "B.DAT",   "c.txt", "d.Csv", "image.bmp",
                              "notes.csv.bak", "PIC.BMP", "x.ele", "y.MIX"};
}

void TestFolderListing::matchingFiles()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QCOMPARE(dialogs::matchingFiles(m_dir->path(), pattern), expected);
}

void TestFolderListing::folderRowsChainThenSubfolders_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QStringList>("chainTail");
    QTest::addColumn<QStringList>("subfolders");

    // gamma.csv is listed here as a folder although it matches *.csv.
    QTest::newRow("tree top: hidden folder left out, names sorted without case")
        << "" << QStringList{} << QStringList{"Alpha", "beta", "gamma.csv"};
    QTest::newRow("one level down")
        << "Alpha" << QStringList{"Alpha"} << QStringList{"inner", "Zed"};
    QTest::newRow("a folder without subfolders")
        << "Alpha/inner" << QStringList{"Alpha", "inner"} << QStringList{};
    // The path is normalised first, so this detour gives the same rows as Alpha.
    QTest::newRow("written with a trailing separator and a detour")
        << "beta/../Alpha/" << QStringList{"Alpha"} << QStringList{"inner", "Zed"};
}

void TestFolderListing::folderRowsChainThenSubfolders()
{
    QFETCH(QString, relative);
    QFETCH(QStringList, chainTail);
    QFETCH(QStringList, subfolders);

    const QString top = QDir::cleanPath(m_dir->path());
    // The chain is every folder from the root down: for a top of /tmp/t and relative Alpha it is
    // tmp, t, Alpha.
    const QStringList chain = top.split(QLatin1Char('/'), Qt::SkipEmptyParts) + chainTail;
    const QList<dialogs::FolderRow> rows = dialogs::folderRows(top + QLatin1Char('/') + relative);
    QCOMPARE(rows.size(), 1 + chain.size() + subfolders.size());

    QCOMPARE(rows[0], (dialogs::FolderRow{"/", "/", 0, true}));
    QString path;
    for (int k = 0; k < chain.size(); ++k) {
        path += QLatin1Char('/') + chain[k];
        // Chain row k carries the path so far, its own name, depth k + 1 and is open: /tmp at 1,
        // /tmp/t at 2, /tmp/t/Alpha at 3.
        QCOMPARE(rows[1 + k], (dialogs::FolderRow{path, chain[k], k + 1, true}));
    }
    // Subfolder rows sit one level below the last chain row, a depth that is also the index of the
    // first of them; in the example, inner and Zed are rows 4 and 5, at depth 4, closed.
    const int subDepth = 1 + static_cast<int>(chain.size());
    for (int k = 0; k < subfolders.size(); ++k) {
        const dialogs::FolderRow expected{path + QLatin1Char('/') + subfolders[k], subfolders[k],
                                          subDepth, false};
        QCOMPARE(rows[subDepth + k], expected);
    }
}

void TestFolderListing::folderRowsOfTheRoot()
{
    // At the root the chain is the root alone, so every later row is a closed depth-1 subfolder
    // whose path is / plus its label.
    const QList<dialogs::FolderRow> rows = dialogs::folderRows(QStringLiteral("/"));
    QVERIFY(rows.size() > 1);
    QCOMPARE(rows[0], (dialogs::FolderRow{"/", "/", 0, true}));
    for (qsizetype k = 1; k < rows.size(); ++k) {
        QCOMPARE(rows[k].depth, 1);
        QVERIFY(!rows[k].open);
        QCOMPARE(rows[k].path, QLatin1Char('/') + rows[k].label);
        QVERIFY(QFileInfo(rows[k].path).isDir());
    }
}

void TestFolderListing::patternParts_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("one part") << "*.bmp" << QStringList{"*.bmp"};
    QTest::newRow("two parts") << "*.csv;*.dat" << QStringList{"*.csv", "*.dat"};
    QTest::newRow("blanks trimmed, empty parts dropped")
        << "  *.ele ;; *.mix ; " << QStringList{"*.ele", "*.mix"};
    // An empty pattern gives no parts rather than one empty part.
    QTest::newRow("empty pattern") << "" << QStringList{};
}

void TestFolderListing::patternParts()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, parts);
    QCOMPARE(dialogs::patternParts(pattern), parts);
}

void TestFolderListing::normalFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("normal");

    QTest::newRow("root stays root") << "/"
                                     << "/";
    QTest::newRow("trailing separator dropped") << "/usr/"
                                                << "/usr";
    QTest::newRow("detours resolved") << "/a/b/../c/./d"
                                      << "/a/c/d";
    QTest::newRow("doubled separators") << "//a//b"
                                        << "/a/b";
}

void TestFolderListing::normalFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, normal);
    QCOMPARE(dialogs::normalFolder(folder), normal);
}

void TestFolderListing::driveOf_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("drive");

    QTest::newRow("the root itself") << "/"
                                     << "/";
    QTest::newRow("a drive's root") << "/mnt/usb"
                                    << "/mnt/usb";
    // A drive holds a folder when it equals it or is its parent at a separator boundary; the
    // deepest such drive wins.
    QTest::newRow("inside a drive") << "/home/user/work"
                                    << "/home";
    QTest::newRow("the deepest drive wins") << "/home/user/data/x"
                                            << "/home/user/data";
    // /home prefixes /homework only as text, so the folder falls to /.
    QTest::newRow("same prefix, not inside") << "/homework"
                                             << "/";
    QTest::newRow("outside every drive") << "/usr/share"
                                         << "/";
}

void TestFolderListing::driveOf()
{
    QFETCH(QString, folder);
    QFETCH(QString, drive);
    // A fixed list keeps the rows independent of the machine; / holds every folder no other drive
    // does.
    const QStringList drives{"/", "/home", "/home/user/data", "/mnt/usb"};
    QCOMPARE(dialogs::driveOf(folder, drives), drive);
}

void TestFolderListing::mountedDrivesStartAtTheRoot()
{
    const QStringList drives = dialogs::mountedDrives();
    QVERIFY(!drives.isEmpty());
    // The real mount list starts with /, holds / exactly once, and every entry can be listed.
    QCOMPARE(drives.front(), QStringLiteral("/"));
    QCOMPARE(drives.count(QStringLiteral("/")), 1);
    for (const QString &drive : drives) {
        QVERIFY2(dialogs::isListableFolder(drive), qPrintable(drive));
    }
}

void TestFolderListing::listableFolder()
{
    QVERIFY(dialogs::isListableFolder(m_dir->path()));
    QVERIFY(dialogs::isListableFolder(m_dir->path() + QStringLiteral("/Alpha")));
    // Only an existing folder counts: a file, a missing name and a path through a file are all
    // refused.
    QVERIFY(!dialogs::isListableFolder(m_dir->path() + QStringLiteral("/a.csv")));
    QVERIFY(!dialogs::isListableFolder(m_dir->path() + QStringLiteral("/missing")));
    QVERIFY(!dialogs::isListableFolder(m_dir->path() + QStringLiteral("/a.csv/inside")));
}

QTEST_GUILESS_MAIN(TestFolderListing)
#include "test_folderlisting.moc"
