// The installed program as a user starts it from the menu: an empty working folder, the data
// in the installation's share/kestrane. It draws at its defaults without a warning, its filter
// dialog offers the shipped materials, and it leaves no result file behind.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include "programsession.h"
#include "windowplaces.h"

using namespace e2e;

namespace {

const QString kProgram = QStringLiteral(KESTRANE_INSTALL_PREFIX "/bin/kestrane");
const QString kFilterTitle = QStringLiteral("任意フィルター設定");

constexpr Twips kFilterSet{10200, 10320, 975, 495};   // Form2 Command4 "設定"
constexpr Twips kFileList{360, 720, 2655, 1770};      // Form1 File1
constexpr Twips kMaterial{3840, 840, 3015, 300};      // Form1 Label5
constexpr Twips kFilterCancel{5520, 2040, 1095, 495}; // Form1 Command2

/// Pixels of `area` (window coordinates) darker than mid grey.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return count;
}

int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class TestInstalledProgram final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsFromAnEmptyFolder();
};

void TestInstalledProgram::initTestCase()
{
    if (!e2e::hasProgram(QStringLiteral("Xvfb")) || !e2e::hasProgram(QStringLiteral("xdotool"))) {
        QSKIP("Xvfb and xdotool are needed (scripts/install-deps installs them)");
    }
    QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram));
}

void TestInstalledProgram::drawsFromAnEmptyFolder()
{
    e2e::ProgramSession session(e2e::Launch{kProgram, false});
    QString failure;
    QVERIFY2(session.start(failure), qPrintable(failure));
    e2e::XDriver &x = session.x();
    const auto why = [&] {
        return (x.lastError() + QStringLiteral("\nshown: ") +
                x.shownTitles().join(QStringLiteral(" | ")) + QStringLiteral("\nprogram: ") +
                session.programLog())
            .toLocal8Bit();
    };

    const std::optional<XWindow> start = x.waitForWindow(kStartTitle);
    QVERIFY2(start, why().constData());
    QVERIFY2(x.click(centreOf(*start, kStartOk)), why().constData());
    const std::optional<XWindow> main = x.waitForWindow(kMainTitle);
    QVERIFY2(main, why().constData());

    // The defaults drawn, no message box.
    QVERIFY2(x.click(centreOf(*main, kDraw)), why().constData());
    const QRect graph = pixels(kGraph);
    QVERIFY2(
        x.waitForPicture(*main, [&](const QImage &window) { return redPixels(window, graph) > 0; }),
        why().constData());
    QVERIFY2(!x.isShown(kMessageTitle), why().constData());
    QVERIFY(QFile::exists(session.file(kResultFile)));

    // The filter dialog opens in the installed data folder: its first file, chosen, names its
    // material in the material box.
    QVERIFY2(x.click(centreOf(*main, kFilterSet)), why().constData());
    const std::optional<XWindow> filter = x.waitForWindow(kFilterTitle);
    QVERIFY2(filter, why().constData());
    const QRect material = pixels(kMaterial).adjusted(3, 3, -3, -3);
    QVERIFY2(x.focus(*filter), why().constData());
    QVERIFY2(x.click(filter->geometry.topLeft() + pixels(kFileList).topLeft() + QPoint(30, 10)),
             why().constData());
    QVERIFY2(x.waitForPicture(
                 *filter, [&](const QImage &window) { return darkPixels(window, material) > 10; }),
             why().constData());
    QVERIFY2(!x.isShown(kMessageTitle), why().constData());
    QVERIFY2(x.click(centreOf(*filter, kFilterCancel)), why().constData());
    QVERIFY2(x.waitUntilGone(kFilterTitle), why().constData());

    // Leaving takes the result file with it: the working folder is as empty as at the start.
    QVERIFY2(x.focus(*main), why().constData());
    QVERIFY2(x.click(centreOf(*main, kExit)), why().constData());
    QVERIFY2(session.waitForEnd(failure), qPrintable(failure));
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 0);
    QCOMPARE(QDir(session.file(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFile::exists(session.cacheFolder() + QLatin1Char('/') + kResultFile));
}

QTEST_GUILESS_MAIN(TestInstalledProgram)
#include "test_installedprogram.moc"
