// Where the tables, the material files and the result file are found: the working folder
// first, then the data folder beside the program, then the XDG data folders; the result file
// in the user's cache folder when the working folder cannot be written.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "../dialogs/privatemount.h"
#include "calcerror.h"
#include "datalookup.h"

namespace fs = std::filesystem;

namespace {

/// Sets (or, for std::nullopt, unsets) environment variables for its lifetime.
class Environment final
{
public:
    // Records each variable's earlier value, or that it was unset, before overwriting it, so the
    // destructor can put back exactly what was there; std::map keys are unique, so each name is
    // saved once.
    explicit Environment(const std::map<QByteArray, std::optional<QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            // qEnvironmentVariableIsSet tells a variable set to an empty value from an unset one,
            // which qgetenv alone cannot, so an empty variable is restored as empty rather than
            // removed.
            m_saved[name] = qEnvironmentVariableIsSet(name.constData())
                                ? std::optional<QByteArray>(qgetenv(name.constData()))
                                : std::nullopt;
            set(name, value);
        }
    }

    // Restores in key order; since each name was saved once, the order has no effect on the
    // result.
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            set(name, value);
        }
    }

    // Copying is deleted so no second object restores the same variables again on its own
    // destruction, undoing later changes.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    static void set(const QByteArray &name, const std::optional<QByteArray> &value)
    {
        // An engaged optional sets the variable, even to an empty array; only std::nullopt removes
        // it.
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            qunsetenv(name.constData());
        }
    }

    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

/// A program installed under `prefix`, a user and a system data folder, and a working folder
/// made current for the object's lifetime; the XDG variables point at them.
class Tree final
{
public:
    // The initializers run in field declaration order: m_previous captures the current folder
    // before it changes, and m_dir exists before m_root and m_environment read its path;
    // reordering the fields would break this.
    Tree()
        : m_previous(QDir::currentPath())
        , m_root(m_dir.path().toStdString())
        , m_environment({{"XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("home"))},
                         {"XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath("system"))}})
    {
        // program() is not created; it is only passed as a path, from which the folder beside it
        // (prefix/bin/kestrane giving prefix/share/kestrane) is derived.
        for (const fs::path &folder : {work(), prefixData(), userData(), systemData()}) {
            fs::create_directories(folder);
        }
        // The working folder must be current because it is the first folder searched and
        // findDataFile returns a bare name for a file found there.
        QDir::setCurrent(QString::fromStdString(work().string()));
    }

    // Fields are destroyed after this body runs, so the previous folder is current again before
    // m_dir deletes the tree.
    ~Tree() { QDir::setCurrent(m_previous); }

    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    fs::path work() const { return m_root / "work"; }

    fs::path program() const { return m_root / "prefix" / "bin" / "kestrane"; }

    fs::path prefixData() const { return m_root / "prefix" / "share" / "kestrane"; }

    fs::path userData() const { return m_root / "home" / "kestrane"; }

    fs::path systemData() const { return m_root / "system" / "kestrane"; }

    /// The folder a row names: work, prefix, user or system.
    fs::path folder(const QString &place) const
    {
        if (place == "work") {
            return work();
        }
        if (place == "prefix") {
            return prefixData();
        }
        // Any other text falls through to the system data folder.
        return place == "user" ? userData() : systemData();
    }

    std::vector<fs::path> folders() const { return calc::dataFolders(program()); }

    // The temporary ofstream is closed at the end of the statement, so the file exists and holds
    // two bytes before the next call.
    static void touch(const fs::path &file) { std::ofstream(file) << "x\n"; }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    fs::path m_root;
    Environment m_environment;
};

// A QStringList lets QCOMPARE print both lists on a mismatch; the empty path for the working
// folder becomes the empty first entry of each expected row.
QStringList texts(const std::vector<fs::path> &paths)
{
    QStringList list;
    for (const fs::path &path : paths) {
        list << QString::fromStdString(path.string());
    }
    return list;
}

} // namespace

class TestDataLookup final : public QObject
{
    Q_OBJECT

private slots:
    void foldersInOrder_data();
    void foldersInOrder();
    void firstFolderHoldingTheFileWins_data();
    void firstFolderHoldingTheFileWins();
    void missingFileNamesEveryFolder();
    void pathsAreNotLookedUp_data();
    void pathsAreNotLookedUp();
    void materialFolder_data();
    void materialFolder();
    void resultFileInTheWritableWorkingFolder();
    void resultFileInTheCacheWhenTheFolderIsReadOnly();
    void cacheFolder_data();
    void cacheFolder();
};

void TestDataLookup::foldersInOrder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QStringList>("expected");

    // With HOME at /home/u and both XDG variables unset, the user folder defaults to
    // ~/.local/share and the system list to /usr/local/share then /usr/share; the empty entry is
    // the working folder.
    QTest::newRow("XDG defaults") << "/opt/k/bin/kestrane" << QByteArray() << QByteArray()
                                  << QStringList{"", "/opt/k/share/kestrane",
                                                 "/home/u/.local/share/kestrane",
                                                 "/usr/local/share/kestrane",
                                                 "/usr/share/kestrane"};
    QTest::newRow("XDG folders set")
        << "/opt/k/bin/kestrane" << QByteArray("/x/data") << QByteArray("/a:/b")
        << QStringList{"", "/opt/k/share/kestrane", "/x/data/kestrane", "/a/kestrane",
                       "/b/kestrane"};
    // "data" is relative, so the HOME default is used instead; "rel::/a:" splits into rel, empty,
    // /a and empty, of which only /a is kept.
    QTest::newRow("relative and empty XDG entries ignored")
        << "/opt/k/bin/kestrane" << QByteArray("data") << QByteArray("rel::/a:")
        << QStringList{"", "/opt/k/share/kestrane", "/home/u/.local/share/kestrane", "/a/kestrane"};
    // The program's own data folder /usr/share/kestrane is also an XDG default; it stays in the
    // program position and the later duplicate is dropped, leaving four folders after the working
    // one.
    QTest::newRow("installed in /usr: its folder named once")
        << "/usr/bin/kestrane" << QByteArray() << QByteArray()
        << QStringList{"", "/usr/share/kestrane", "/home/u/.local/share/kestrane",
                       "/usr/local/share/kestrane"};
    // With no program path, the folder beside the program is left out rather than guessed.
    QTest::newRow("program file unknown")
        << "" << QByteArray() << QByteArray("/a")
        << QStringList{"", "/home/u/.local/share/kestrane", "/a/kestrane"};
}

void TestDataLookup::foldersInOrder()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, dataDirs);
    QFETCH(QStringList, expected);
    // An empty column means unset, so no row here sets a variable to an empty value.
    const auto valueOrUnset = [](const QByteArray &value) {
        return value.isEmpty() ? std::nullopt : std::optional<QByteArray>(value);
    };
    // HOME is fixed so the default user folders in the rows do not depend on the machine.
    const Environment environment({{"HOME", QByteArray("/home/u")},
                                   {"XDG_DATA_HOME", valueOrUnset(dataHome)},
                                   {"XDG_DATA_DIRS", valueOrUnset(dataDirs)}});
    QCOMPARE(texts(calc::dataFolders(program.toStdString())), expected);
}

void TestDataLookup::firstFolderHoldingTheFileWins_data()
{
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QString>("expected");

    QTest::newRow("working folder first") << QStringList{"work", "prefix", "system"} << "work";
    QTest::newRow("beside the program before the XDG folders")
        << QStringList{"prefix", "user", "system"} << "prefix";
    QTest::newRow("user data before the system data") << QStringList{"user", "system"} << "user";
    QTest::newRow("system data last") << QStringList{"system"} << "system";
}

void TestDataLookup::firstFolderHoldingTheFileWins()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, expected);
    // A fresh tree per row keeps files touched by earlier rows out of this one.
    const Tree tree;
    for (const QString &place : holders) {
        Tree::touch(tree.folder(place) / "MUs05.dat");
    }
    // A folder of the same name is not the file.
    fs::create_directory(tree.work() / "MUs05.dat.d");
    const fs::path found =
        calc::findDataFile("MUs05.dat", calc::ErrorKind::TableMissing, tree.folders());
    // A hit in the working folder comes back as the bare name, relative to the current folder;
    // hits elsewhere come back as full paths.
    if (expected == "work") {
        QCOMPARE(found, fs::path("MUs05.dat"));
    } else {
        QCOMPARE(found, tree.folder(expected) / "MUs05.dat");
    }
}

void TestDataLookup::missingFileNamesEveryFolder()
{
    const Tree tree;
    // A directory with the file's name must not count as a hit, so the lookup ends in the error.
    fs::create_directory(tree.systemData() / "Sn.ele"); // a folder, not a material file
    try {
        calc::findDataFile("Sn.ele", calc::ErrorKind::MaterialMissing, tree.folders());
        // Reached only when findDataFile returns instead of throwing.
        QFAIL("a missing file was found");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::MaterialMissing);
        QCOMPARE(e.file(), std::string("Sn.ele"));
        const QString detail = QString::fromStdString(e.detail());
        // The message names the working folder first and in absolute form, even though a hit there
        // would be returned bare.
        QVERIFY2(detail.startsWith("not found in the working folder (" +
                                   QString::fromStdString(tree.work().string()) + ")"),
                 qPrintable(detail));
        for (const fs::path &folder : {tree.prefixData(), tree.userData(), tree.systemData()}) {
            // Each other folder is looked for in its lexically normalized form.
            QVERIFY2(detail.contains(QString::fromStdString(folder.lexically_normal().string())),
                     qPrintable(detail));
        }
    }
}

void TestDataLookup::pathsAreNotLookedUp_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("relative path") << "materials/Sn.ele";
    QTest::newRow("absolute path") << "/nowhere/Sn.ele";
}

// The file exists in the system folder, yet any name with a folder part comes back unchanged: only
// bare names are searched for.
void TestDataLookup::pathsAreNotLookedUp()
{
    QFETCH(QString, name);
    const Tree tree;
    Tree::touch(tree.systemData() / "Sn.ele");
    QCOMPARE(
        calc::findDataFile(name.toStdString(), calc::ErrorKind::MaterialMissing, tree.folders()),
        fs::path(name.toStdString()));
}

void TestDataLookup::materialFolder_data()
{
    QTest::addColumn<QStringList>("files"); // place/name
    QTest::addColumn<QString>("expected");

    // The working folder's Own.mix wins over prefix's Sn.ele: the first folder holding any
    // material is chosen, not a particular file.
    QTest::newRow("the working folder's own material")
        << QStringList{"work/Own.mix", "prefix/Sn.ele"} << "work";
    // MUs05.dat is a table, not a material, so the working folder is passed over.
    QTest::newRow("working folder without material: installed data")
        << QStringList{"work/MUs05.dat", "prefix/Sn.ele", "system/W.ele"} << "prefix";
    // W.ELE counts, so the extension is matched in any case.
    QTest::newRow("extension in any case") << QStringList{"user/W.ELE", "system/Sn.ele"} << "user";
    // With no material anywhere, the working folder is still the answer.
    QTest::newRow("no material anywhere: the working folder")
        << QStringList{"prefix/MUs05.dat"} << "work";
}

void TestDataLookup::materialFolder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    const Tree tree;
    for (const QString &file : files) {
        const QStringList parts = file.split('/');
        // Each entry splits at its single slash into the place key for Tree::folder and the file
        // name.
        Tree::touch(tree.folder(parts[0]) / parts[1].toStdString());
    }
    // The expected value is the absolute, normalized folder, so even the working folder comes back
    // as a full path rather than an empty one.
    QCOMPARE(calc::materialFolder(tree.folders()), tree.folder(expected).lexically_normal());
}

void TestDataLookup::resultFileInTheWritableWorkingFolder()
{
    const Tree tree;
    // The cache lies beside work; the last check confirms it is never created while the folder is
    // writable.
    const fs::path cache = tree.work() / ".." / "cache";
    // An empty folder means the current one, and the answer is then the bare file name.
    QCOMPARE(calc::resultFilePath({}, cache), fs::path("B_SPCTL.temp"));
    QCOMPARE(calc::resultFilePath(tree.work(), cache), tree.work() / "B_SPCTL.temp");
    QVERIFY(!fs::exists(cache));
}

void TestDataLookup::resultFileInTheCacheWhenTheFolderIsReadOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path cache = fs::path(dir.path().toStdString()) / "cache" / "kestrane";
    // The folder "gone" does not exist, so the result falls back to the cache, which
    // resultFilePath creates itself.
    QCOMPARE(calc::resultFilePath(fs::path(dir.path().toStdString()) / "gone", cache),
             cache / "B_SPCTL.temp");
    QVERIFY(fs::is_directory(cache));

    const testsupport::PrivateMount readOnly(dir.filePath("ro"),
                                             testsupport::PrivateMount::State::ReadOnly, {});
    // When the read-only mount cannot be made here, the remaining checks are skipped with the
    // reason failure() gives.
    if (!readOnly.failure().isEmpty()) {
        QSKIP(qPrintable(readOnly.failure()));
    }
    const fs::path folder(dir.filePath("ro").toStdString());
    QCOMPARE(calc::resultFilePath(folder, cache), cache / "B_SPCTL.temp");
    const QString previous = QDir::currentPath();
    // The empty-folder form must also test the current folder for writing; the previous folder is
    // restored before QCOMPARE, which returns on failure and would otherwise leave it changed.
    QVERIFY(QDir::setCurrent(dir.filePath("ro")));
    const fs::path bare = calc::resultFilePath({}, cache);
    QDir::setCurrent(previous);
    QCOMPARE(bare, cache / "B_SPCTL.temp");
}

void TestDataLookup::cacheFolder_data()
{
    QTest::addColumn<QByteArray>("cacheHome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG cache home") << QByteArray("/c") << "/c/kestrane";
    // A relative XDG_CACHE_HOME is ignored like an unset one, falling back to $HOME/.cache.
    QTest::newRow("relative XDG cache home ignored")
        << QByteArray("cache") << "/home/u/.cache/kestrane";
    QTest::newRow("unset") << QByteArray() << "/home/u/.cache/kestrane";
}

void TestDataLookup::cacheFolder()
{
    QFETCH(QByteArray, cacheHome);
    QFETCH(QString, expected);
    // HOME is fixed so the fallback is always /home/u/.cache/kestrane.
    const Environment environment(
        {{"HOME", QByteArray("/home/u")},
         {"XDG_CACHE_HOME",
          cacheHome.isEmpty() ? std::nullopt : std::optional<QByteArray>(cacheHome)}});
    QCOMPARE(QString::fromStdString(calc::userCacheFolder().string()), expected);
}

QTEST_GUILESS_MAIN(TestDataLookup)
#include "test_datalookup.moc"
