/*
 * Tests the graph's context menu in the main window: opening it by mouse or by keyboard, copying
 * the image, saving PNG and SVG files, asking before a file is replaced, and the curve-list
 * window. In init, each test gets a fresh testsupport::Session and a main window from pressOk. It
 * also installs a save-name asker that answers m_answerPath, so save dialogs never wait for a
 * person; cleanup removes that asker and drops the session. Menu items are reached through choose,
 * which opens the menu with a synthesized context-menu event, triggers the action found by object
 * name, then closes the menu and flushes deferred deletes. CHOOSE wraps choose so that a failed
 * check inside it also ends the calling test.
 */
#include <memory>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QXmlStreamReader>

#include "clirun.h"
#include "curvelist.h"
#include "savename.h"
#include "windowfixture.h"

using testsupport::click;
using testsupport::typeInto;

namespace {

/// How the menu is asked for.
enum class Opening
{
    RightClick,
    // MenuKey first left-clicks the graph so it takes focus, then sends a keyboard-reason event at
    // the graph's centre.
    MenuKey,
};

/// The conditions of one curve as the window takes them and kestrane-calc's options for them.
struct Conditions
{
    // drawCurve types these texts into Text1, Text3 and Text4, and the curve-list test passes the
    // same strings as --kv, --al and --cu. The window and the command line therefore read
    // identical text.
    const char *kv;
    const char *al;
    const char *cu;
    const char *waveformOption; ///< Option7..Option9
    const char *waveformName;   ///< kestrane-calc --waveform
};

} // namespace

/// Chooses a menu item and ends the test when it could not be chosen.
#define CHOOSE(item)                                                                               \
    do {                                                                                           \
        choose(item);                                                                              \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

/// The graph's context menu: copying the image, PNG and SVG saves, and the curve list.
class TestGraphMenu final : public QObject
{
    Q_OBJECT

private slots:

    // QtTest calls this once, before the first test function and before any data row.
    void initTestCase() { testsupport::setUpApplication(); }

    void init();
    void cleanup();
    // QtTest runs each test once per row of its _data function, with init and cleanup around every
    // row.
    void menuOpens_data();
    void menuOpens();
    void copyImagePutsTheGraphOnTheClipboard();
    void pngCarriesTheConditions();
    void svgHasTheFrameAndOnePathPerCurve();
    void replacingAsksFirst_data();
    void replacingAsksFirst();
    void curveListShowsEveryCurveWithTheCommandLinesFigures();

private:
    // Finds a widget under the main window by object name through testsupport::child. It is only
    // usable between init and cleanup, while m_main is set.
    template <class T> T *at(const char *name) const { return testsupport::child<T>(m_main, name); }

    // Each click of Command1 adds one curve with the current inputs. The SVG and curve-list tests
    // count curves by counting these draws.
    void draw() { click(at<QPushButton>("Command1")); }

    QMenu *openMenu(Opening how);
    void choose(const char *item);
    void drawCurve(const Conditions &c);

    // Created in init and destroyed in cleanup, so every test row starts from a new session.
    std::unique_ptr<testsupport::Session> m_session;
    // Not owned here: it comes from the session's pressOk and is cleared before the session is
    // reset.
    ui::MainWindow *m_main = nullptr;
    // Read by the save-name asker each time it is called, so a test sets it before choosing a
    // save. It is emptied in init so one row's path never leaks into the next.
    QString m_answerPath;
};

void TestGraphMenu::init()
{
    m_session = std::make_unique<testsupport::Session>();
    // pressOk may yield null; the QVERIFY then ends this row before anything uses the window.
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    // Waiting until the window is exposed gives the widgets real geometry, which later clicks and
    // mapToGlobal rely on.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    m_answerPath.clear();
    // The asker ignores its parent and text arguments and returns m_answerPath as it stands at
    // call time, not the value it had when init ran.
    widgets::setSaveNameAsker([this](QWidget *, const QString &, const QString &, const QString &) {
        return m_answerPath;
    });
}

void TestGraphMenu::cleanup()
{
    // The lambda captures this, so it is uninstalled before the fixture's state goes away.
    widgets::setSaveNameAsker({});
    // The window came from the session, so the pointer is dropped before the session is reset.
    m_main = nullptr;
    m_session.reset();
}

QMenu *TestGraphMenu::openMenu(Opening how)
{
    // The window system turns a right click, or the context-menu key on the focused widget,
    // into a context-menu event; test events go to the widget directly, so the test sends that
    // event itself, as the window system would.
    auto *graph = at<QWidget>("Picture3");
    // A fixed point inside the graph, used for the right click and for the focusing click.
    QPoint where(300, 200);
    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse;
    // The keyboard route needs focus on the graph. If the click does not give it focus, null is
    // returned and the caller's QVERIFY reports the failure.
    if (how == Opening::MenuKey) {
        QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier, where);
        if (!graph->hasFocus()) {
            return nullptr;
        }
        reason = QContextMenuEvent::Keyboard;
        where = graph->rect().center();
    }
    // The global position is derived with mapToGlobal, which is why init waits for the window to
    // be exposed.
    QContextMenuEvent event(reason, where, graph->mapToGlobal(where));
    QApplication::sendEvent(graph, &event);
    // The menu is found by its object name GraphMenu among the main window's children; the result
    // is null if the event produced no menu.
    QMenu *menu = m_main->findChild<QMenu *>(QStringLiteral("GraphMenu"));
    // A menu that exists but never becomes exposed also returns null, so callers treat null as
    // failure in both cases.
    if (menu != nullptr && !QTest::qWaitForWindowExposed(menu)) {
        return nullptr;
    }
    return menu;
}

void TestGraphMenu::choose(const char *item)
{
    // choose always uses the right-click route; menuOpens alone covers the keyboard route.
    QMenu *menu = openMenu(Opening::RightClick);
    QVERIFY(menu != nullptr);
    // Actions are matched by object name (CopyImage, SavePng, SaveSvg, CurveListItem), not by
    // their visible captions.
    auto *action = menu->findChild<QAction *>(QString::fromLatin1(item));
    QVERIFY2(action != nullptr, item);
    // trigger runs the action's handler directly, with no mouse movement over the menu.
    action->trigger();
    menu->close();
    // Flushing pending deleteLater calls ensures that anything scheduled for deletion when the
    // menu closes is gone before the next findChild looks for GraphMenu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestGraphMenu::drawCurve(const Conditions &c)
{
    // Only Text1, Text3 and Text4 are typed, so Text2 and Text5 keep their values (2.5 and 12) for
    // every curve.
    typeInto(at<QLineEdit>("Text1"), QString::fromLatin1(c.kv));
    typeInto(at<QLineEdit>("Text3"), QString::fromLatin1(c.al));
    typeInto(at<QLineEdit>("Text4"), QString::fromLatin1(c.cu));
    click(at<QRadioButton>(c.waveformOption));
    draw();
}

void TestGraphMenu::menuOpens_data()
{
    QTest::addColumn<Opening>("how");
    QTest::newRow("right click") << Opening::RightClick;
    QTest::newRow("context-menu key on the focused graph") << Opening::MenuKey;
}

void TestGraphMenu::menuOpens()
{
    QFETCH(Opening, how);
    QMenu *menu = openMenu(how);
    QVERIFY(menu != nullptr);
    QVERIFY(menu->isVisible());
    QStringList items;
    // Captions are collected in menu order, so the comparison checks the order of the five items
    // as well as their text.
    for (const QAction *action : menu->actions()) {
        items.append(action->text());
    }
    QCOMPARE(items, (QStringList{QStringLiteral("画像をコピー"), QStringLiteral("PNG で保存…"),
                                 QStringLiteral("SVG で保存…"), QStringLiteral("曲線一覧…"),
                                 QStringLiteral("測定スペクトルを重ねる…")}));
    menu->close();
}

void TestGraphMenu::copyImagePutsTheGraphOnTheClipboard()
{
    draw();
    // Clearing first ensures that any image found afterwards was put there by CopyImage.
    QApplication::clipboard()->clear();
    CHOOSE("CopyImage");
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    // The copied image must match the graph's full pixel size, 909 x 469.
    QCOMPARE(copied.size(), QSize(909, 469));
    const QImage shown = at<widgets::GraphView>("Picture3")->image();
    // The copy is converted to RGB32 so that both sides share a pixel format before the
    // pixel-by-pixel comparison.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), shown);
}

void TestGraphMenu::pngCarriesTheConditions()
{
    // Two curves are drawn: first with the default inputs at 100 kV, then after clicking Option2
    // and typing 80.
    draw();
    click(at<QRadioButton>("Option2"));
    typeInto(at<QLineEdit>("Text1"), QStringLiteral("80"));
    draw();
    // The name has no extension, and the file is then read at this path plus .png, so the save is
    // expected to append the extension.
    m_answerPath = m_session->folder.path(QStringLiteral("graph"));
    CHOOSE("SavePng");
    // An empty warning list shows that the save raised no message.
    QCOMPARE(m_session->messages.warnings(), QStringList());

    QImageReader reader(m_answerPath + QStringLiteral(".png"));
    // format() is taken from the reader on the written file and must report png.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage saved = reader.read();
    // The curve conditions are read back from the PNG's text entries, keyed Curve 1 and Curve 2.
    const QString first = saved.text(QStringLiteral("Curve 1"));
    const QString second = saved.text(QStringLiteral("Curve 2"));
    // Only prefixes are checked. The first entry must carry its first figure after the semicolon,
    // while the second is checked only as far as its conditions.
    QVERIFY2(
        first.startsWith(QStringLiteral("1: 100 kV 12° 定電圧 Al 2.5 mm; 第1半価層 3.27 mmAl")),
        qPrintable(first));
    QVERIFY2(second.startsWith(QStringLiteral("2: 80 kV 12° 定電圧 Al 2.5 mm; ")),
             qPrintable(second));
    QVERIFY(saved.text(QStringLiteral("Software")).startsWith(QStringLiteral("Kestrane")));
    // The saved pixels must equal the graph as shown, not a re-rendering of it.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             at<widgets::GraphView>("Picture3")->image());
}

void TestGraphMenu::svgHasTheFrameAndOnePathPerCurve()
{
    draw();
    click(at<QRadioButton>("Option2"));
    typeInto(at<QLineEdit>("Text1"), QStringLiteral("70"));
    draw();
    // Given with .svg, the file is read back at exactly this path.
    m_answerPath = m_session->folder.path(QStringLiteral("graph.svg"));
    CHOOSE("SaveSvg");
    QCOMPARE(m_session->messages.warnings(), QStringList());

    QFile file(m_answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only start elements are inspected. Each path contributes its stroke colour, desc contributes
    // its text, and black lines of width 2 count as frame sides when their ends match one of the
    // four expected edges.
    QXmlStreamReader xml(&file);
    QStringList pathColours;
    QString desc;
    int frameSides = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"path") {
            pathColours.append(a.value(QLatin1String("stroke")).toString());
        } else if (xml.name() == u"desc") {
            // readElementText consumes the element up to its end tag; if several desc elements
            // appear, the last one is kept.
            desc = xml.readElementText();
        } else if (xml.name() == u"line" && a.value(QLatin1String("stroke-width")) == u"2" &&
                   a.value(QLatin1String("stroke")) == u"#000000") {
            // The frame (1000, 100) - (5500, 2100) in the graph's 909 x 469 pixels.
            const QString ends = QStringLiteral("%1,%2 %3,%4")
                                     .arg(a.value(QLatin1String("x1")))
                                     .arg(a.value(QLatin1String("y1")))
                                     .arg(a.value(QLatin1String("x2")))
                                     .arg(a.value(QLatin1String("y2")));
            // The expected ends are the frame corners scaled by 909/6000 across and 469/2500 down.
            // For example, x 1000 × 909/6000 = 151.5 and y 2100 × 469/2500 = 393.96.
            if (ends == u"151.5,18.76 833.25,18.76" || ends == u"833.25,18.76 833.25,393.96" ||
                ends == u"833.25,393.96 151.5,393.96" || ends == u"151.5,393.96 151.5,18.76") {
                ++frameSides;
            }
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // One path per curve, in drawing order: red for the first curve, blue for the second.
    QCOMPARE(pathColours, (QStringList{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")}));
    // The frame is drawn once with the empty graph and again after each curve.
    QCOMPARE(frameSides, 4 * 3);
    // contains, not equality, because desc holds both curves' lines in a single text.
    QVERIFY2(desc.contains(QStringLiteral("1: 100 kV 12° 定電圧 Al 2.5 mm")), qPrintable(desc));
    QVERIFY2(desc.contains(QStringLiteral("2: 70 kV 12° 定電圧 Al 2.5 mm")), qPrintable(desc));
}

void TestGraphMenu::replacingAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestGraphMenu::replacingAsksFirst()
{
    QFETCH(bool, yes);
    draw();
    m_answerPath = m_session->folder.path(QStringLiteral("kept.svg"));
    {
        // The file gets the known bytes mine and is closed at the end of this scope, before the
        // save runs.
        QFile existing(m_answerPath);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("mine");
    }
    // Sets the reply the session's message fake gives to the replace question for this row.
    m_session->messages.answer = yes;
    CHOOSE("SaveSvg");
    // Exactly one question is asked, and it names the full path of the existing file.
    QCOMPARE(m_session->messages.questions().size(), 1);
    QVERIFY(m_session->messages.questions().first().contains(m_answerPath));
    QFile file(m_answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // For No the old bytes remain untouched; for Yes the file now begins with an XML declaration.
    QCOMPARE(content == "mine", !yes);
    QCOMPARE(content.startsWith("<?xml"), yes);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(m_session->folder.path(QString()))
                 .entryList({QStringLiteral("kept*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.svg")});
}

void TestGraphMenu::curveListShowsEveryCurveWithTheCommandLinesFigures()
{
    // Three curves that differ in kV, added filters and waveform option; each also carries the
    // name kestrane-calc expects for that waveform.
    const Conditions curves[] = {
        {"100", "0", "0", "Option7", "cp"},
        {"80", "2", "0", "Option8", "3p12"},
        {"120", "1", "0.1", "Option9", "1p"},
    };
    drawCurve(curves[0]);
    CHOOSE("CurveListItem");
    auto *list = m_main->findChild<ui::CurveListWindow *>(QStringLiteral("CurveList"));
    QVERIFY(list != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    auto *table = list->findChild<QTableWidget *>(QStringLiteral("CurveTable"));
    // Opened after one draw, the list shows that one curve.
    QCOMPARE(table->rowCount(), 1);

    // It follows the new curves while open, newest on top.
    drawCurve(curves[1]);
    drawCurve(curves[2]);
    // Both later curves appear without reopening the list.
    QCOMPARE(table->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Row 0 holds the newest curve, so row r matches curves[2 - r]; for example, row 0 is the
        // 120 kV curve.
        const Conditions &c = curves[2 - row];
        // kestrane-calc is run in the session folder with the same texts and --format quality, and
        // its output is read as name,value lines.
        const testsupport::CliRun run = testsupport::runCalc(
            m_session->folder.path(QString()),
            {QStringLiteral("--kv"), QString::fromLatin1(c.kv), QStringLiteral("--al"),
             QString::fromLatin1(c.al), QStringLiteral("--cu"), QString::fromLatin1(c.cu),
             QStringLiteral("--waveform"), QString::fromLatin1(c.waveformName),
             QStringLiteral("--format"), QStringLiteral("quality")});
        QCOMPARE(run.exitCode, 0);
        QMap<QString, double> figures;
        // Each line is split at its first comma: section 0 is the key and section 1 onward the
        // value, so hvl1_mm_al,3.27 stores 3.27 under hvl1_mm_al. A missing key reads as 0.0.
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            figures.insert(line.section(QLatin1Char(','), 0, 0),
                           line.section(QLatin1Char(','), 1).toDouble());
        }
        // Column 1 starts with the kV text followed by a space and kV, e.g. 120 kV for row 0.
        QVERIFY2(table->item(row, 1)->text().startsWith(QString::fromLatin1(c.kv) +
                                                        QStringLiteral(" kV")),
                 qPrintable(table->item(row, 1)->text()));
        // Columns 2 onward must hold the five figures with 2, 2, 2, 1 and 1 decimals. Because the
        // loop runs to columnCount, an extra or missing column makes the lists differ.
        const QStringList expected{
            QString::number(figures.value(QStringLiteral("hvl1_mm_al")), 'f', 2),
            QString::number(figures.value(QStringLiteral("hvl2_mm_al")), 'f', 2),
            QString::number(figures.value(QStringLiteral("homogeneity_al")), 'f', 2),
            QString::number(figures.value(QStringLiteral("mean_energy_keV")), 'f', 1),
            QString::number(figures.value(QStringLiteral("effective_energy_keV")), 'f', 1),
        };
        QStringList shown;
        for (int column = 2; column < table->columnCount(); ++column) {
            shown.append(table->item(row, column)->text());
        }
        QCOMPARE(shown, expected);
    }
    // Colours: red for all three (the option was never changed).
    QCOMPARE(table->item(0, 0)->background().color(), QColor(255, 0, 0));

    // The copy is tab-separated, header first, newest first.
    click(list->findChild<QPushButton *>(QStringLiteral("CopyCurves")));
    const QStringList lines =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: the header followed by one line per curve.
    QCOMPARE(lines.size(), 4);
    // Five tabs mean six columns in the header.
    QCOMPARE(lines.at(0).count(QLatin1Char('\t')), 5);
    // The first data line is the newest curve. Its description lists the inherent Al 2.5 mm, then
    // the added Al 1 mm and Cu 0.1 mm, and a tab ends that column.
    QVERIFY(lines.at(1).startsWith(
        QStringLiteral("120 kV 12° 単相全波 Al 2.5 mm + Al 1 mm + Cu 0.1 mm\t")));

    // A reset empties it while it stays open.
    click(at<QPushButton>("Command3"));
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(list->isVisible());
}

// Generates main, which creates the application and runs every private slot. The moc include after
// it is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGraphMenu)
#include "test_graphmenu.moc"
