#include <filesystem>
#include <memory>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "calcerror.h"
#include "calcerrortext.h"
#include "controls.h"
#include "curvelist.h"
#include "dialogwiring.h"
#include "errortext.h"
#include "language.h"
#include "reasons.h"
#include "windowfixture.h"

using testsupport::click;

namespace {

/// True when `text` holds a kana, a CJK ideograph or a full-width form: a Japanese word.
bool hasJapanese(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0xFF00 && u <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

/// The caption of a control and the width its box gives the caption, measured here on its own.
struct Caption
{
    QString text;
    int needed = 0;
    int room = 0;
    bool wraps = false;
};

Caption captionOf(const QWidget *w)
{
    Caption c;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        c.text = label->text();
        c.needed = label->fontMetrics().horizontalAdvance(c.text);
        c.room = label->contentsRect().width();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        c.text = button->text();
        if (qobject_cast<const QPushButton *>(w) != nullptr ||
            qobject_cast<const QToolButton *>(w) != nullptr) {
            c.needed = button->fontMetrics().horizontalAdvance(c.text);
            c.room = button->width() -
                     2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        } else {
            QStyleOptionButton option;
            option.initFrom(button);
            const bool isCheck = qobject_cast<const QCheckBox *>(w) != nullptr;
            const QRect area = button->style()->subElementRect(
                isCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option,
                button);
            c.wraps = qobject_cast<const widgets::WrappingRadioButton *>(w) != nullptr;
            c.room = area.width();
            if (c.wraps) {
                const QRect wrapped = button->fontMetrics().boundingRect(
                    area, Qt::AlignLeft | Qt::TextWordWrap, c.text);
                // Wrapped lines stay inside the box, across and down.
                c.needed = wrapped.height() <= button->height() ? wrapped.width() : c.room + 1;
            } else {
                c.needed = button->fontMetrics().horizontalAdvance(c.text);
            }
        }
    } else if (const auto *frame = qobject_cast<const QGroupBox *>(w)) {
        c.text = frame->title();
        // Fusion draws the title 8 pixels in from the frame's left edge.
        c.needed = frame->fontMetrics().horizontalAdvance(c.text) + 8;
        c.room = frame->width() - 8;
    }
    return c;
}

/// Every label, button, option and frame title of `window` whose caption does not fit.
QStringList clippedCaptions(const QWidget *window)
{
    QStringList clipped;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(window)) {
            continue;
        }
        const Caption c = captionOf(w);
        if (!c.text.isEmpty() && c.needed > c.room) {
            clipped.append(QStringLiteral("%1 \"%2\" %3 px for %4 px")
                               .arg(w->objectName(), c.text)
                               .arg(c.needed)
                               .arg(c.room));
        }
    }
    return clipped;
}

/// Every text a user reads in `window` that is still Japanese.
QStringList japaneseTexts(const QWidget *window)
{
    QStringList found;
    const auto check = [&found](const QWidget *w, const QString &text) {
        if (hasJapanese(text)) {
            found.append(w->objectName() + QStringLiteral(": ") + text);
        }
    };
    check(window, window->windowTitle());
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        check(w, captionOf(w).text);
        check(w, w->toolTip());
    }
    return found;
}

/// Object name and geometry of every named control.
QStringList layoutOf(const QWidget *window)
{
    QStringList places;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty()) {
            const QRect g = w->geometry();
            places.append(QStringLiteral("%1 %2,%3").arg(w->objectName()).arg(g.x()).arg(g.y()));
        }
    }
    return places;
}

enum class Window
{
    Start,
    Main,
    MaterialFilter,
    DataExport,
    ImageExport,
    CurveList,
};

} // namespace

/// The English interface: every caption translated and inside its box, nothing moved, the
/// language chosen by --lang, KESTRANE_LANG or the kept choice and never by the locale.
class TestEnglish final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyCaptionFitsAndIsEnglish_data();
    void everyCaptionFitsAndIsEnglish();
    void quantityCaptionsFit();
    void noControlMoves();
    void messagesAndReasonsAreEnglish_data();
    void messagesAndReasonsAreEnglish();
    void toolkitTextsFollowTheLanguage();
    void startupLanguage_data();
    void startupLanguage();
    void programTakesLang_data();
    void programTakesLang();
    void programRefusesAnUnknownLanguage();
    void desktopEntryOffersEnglish();

private:
    QWidget *open(Window which);

    std::unique_ptr<testsupport::Session> m_session;
};

void TestEnglish::initTestCase()
{
    testsupport::setUpApplication();
    ui::installLanguage(ui::Language::English);
}

void TestEnglish::cleanupTestCase()
{
    m_session.reset();
    ui::installLanguage(ui::Language::Japanese);
}

QWidget *TestEnglish::open(Window which)
{
    // The earlier session ends first: it gives back the working folder and the message sink.
    m_session.reset();
    m_session = std::make_unique<testsupport::Session>();
    m_session->start->setDialogOpeners(ui::dialogOpeners(ui::programState()));
    if (which == Window::Start) {
        return m_session->start.get();
    }
    ui::MainWindow *main = m_session->pressOk();
    if (main == nullptr) {
        return nullptr;
    }
    const auto button = [main](const char *name) {
        return testsupport::child<QPushButton>(main, name);
    };
    const auto dialog = [main](const char *name) {
        return main->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    switch (which) {
    case Window::Main:
        return main;
    case Window::MaterialFilter:
        click(button("Command4"));
        return dialog("Form1");
    case Window::DataExport:
        click(button("Command1"));
        click(button("Command7"));
        return dialog("Form3");
    case Window::ImageExport:
        click(button("Command1"));
        click(button("Command8"));
        return dialog("Form7");
    case Window::CurveList: {
        click(button("Command1"));
        const std::vector<ui::GraphMenuItem> items = main->graphMenuItems();
        items.back().run();
        return main->findChild<QWidget *>(QStringLiteral("CurveList"));
    }
    case Window::Start:
        break;
    }
    return nullptr;
}

void TestEnglish::everyCaptionFitsAndIsEnglish_data()
{
    QTest::addColumn<Window>("which");
    QTest::newRow("start window") << Window::Start;
    QTest::newRow("main window") << Window::Main;
    QTest::newRow("material filter dialog") << Window::MaterialFilter;
    QTest::newRow("data export dialog") << Window::DataExport;
    QTest::newRow("image export dialog") << Window::ImageExport;
    QTest::newRow("curve list") << Window::CurveList;
}

void TestEnglish::everyCaptionFitsAndIsEnglish()
{
    QFETCH(Window, which);
    QWidget *window = open(which);
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList clipped = clippedCaptions(window);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    const QStringList japanese = japaneseTexts(window);
    QVERIFY2(japanese.isEmpty(), qPrintable(japanese.join(QLatin1Char('\n'))));
}

void TestEnglish::quantityCaptionsFit()
{
    QWidget *main = open(Window::Main);
    QVERIFY(main != nullptr);
    auto *caption = testsupport::child<QLabel>(main, "Label25");
    for (const char *option : {"Option11", "Option12", "Option10"}) {
        click(testsupport::child<QRadioButton>(main, option));
        const Caption c = captionOf(caption);
        QVERIFY2(!hasJapanese(c.text), qPrintable(c.text));
        QVERIFY2(c.needed <= c.room,
                 qPrintable(
                     QStringLiteral("%1: %2 px for %3 px").arg(c.text).arg(c.needed).arg(c.room)));
    }
}

void TestEnglish::noControlMoves()
{
    for (const Window which : {Window::Start, Window::Main, Window::MaterialFilter,
                               Window::DataExport, Window::ImageExport}) {
        QWidget *english = open(which);
        QVERIFY(english != nullptr);
        const QStringList englishPlaces = layoutOf(english);
        const QSize englishSize = english->size();
        ui::installLanguage(ui::Language::Japanese);
        QWidget *japanese = open(which);
        QVERIFY(japanese != nullptr);
        const QStringList japanesePlaces = layoutOf(japanese);
        const QSize japaneseSize = japanese->size();
        ui::installLanguage(ui::Language::English);
        QCOMPARE(englishSize, japaneseSize);
        QCOMPARE(englishPlaces, japanesePlaces);
    }
}

void TestEnglish::messagesAndReasonsAreEnglish_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a table missing")
        << ui::calcErrorMessage(calc::CalcError(calc::ErrorKind::TableMissing, "/w/MUs05.dat", 0,
                                                "cannot be opened"))
        << "The attenuation table MUs05.dat was not found.\nPut it in the working folder /w and "
           "draw again.\nThe graph is as it was before.";
    QTest::newRow("the result file not written, the system's reason")
        << ui::calcErrorMessage(calc::CalcError(calc::ErrorKind::ResultWrite, "/w/B_SPCTL.temp", 0,
                                                "cannot be written: File name too long"))
        << "The spectrum result file B_SPCTL.temp cannot be written.\nPlease check that the "
           "working folder /w can be written.\n(cannot be written: file name too long)\nThe graph "
           "is as it was before.";
    QTest::newRow("a save refused")
        << dialogs::saveErrorMessage(QStringLiteral("/w/x.bmp"),
                                     widgets::systemReason(QStringLiteral("Permission denied")))
        << "Could not save to /w/x.bmp.\n(permission denied)";
    QTest::newRow("a material file unreadable")
        << dialogs::materialErrorMessage(
               QStringLiteral("Sn.ele"),
               calc::CalcError(calc::ErrorKind::MaterialMissing, "Sn.ele", 0, "cannot be opened"))
        << "The material file \"Sn.ele\" cannot be read.\n(cannot be opened)";
    QTest::newRow("replace question") << dialogs::replaceQuestion(QStringLiteral("/w/a.csv"))
                                      << "/w/a.csv already exists.\nDo you want to replace it?";
}

void TestEnglish::messagesAndReasonsAreEnglish()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(message, expected);
}

void TestEnglish::toolkitTextsFollowTheLanguage()
{
    const auto yesButton = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrane"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    };
    QCOMPARE(yesButton(), QStringLiteral("&Yes"));
    ui::installLanguage(ui::Language::Japanese);
    const QString japanese = yesButton();
    // The reasons inside our messages are ours, in Japanese too.
    const QString reason =
        widgets::calcDetail(QStringLiteral("cannot be written: File name too long"));
    ui::installLanguage(ui::Language::English);
    QVERIFY2(hasJapanese(japanese), qPrintable(japanese));
    QCOMPARE(reason, QStringLiteral("書き込めません: ファイル名が長すぎます"));
}

void TestEnglish::startupLanguage_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("keptAfter");
    QTest::newRow("nothing chosen: Japanese") << ""
                                              << ""
                                              << "" << false << "";
    QTest::newRow("--lang en, and kept") << "en"
                                         << ""
                                         << "" << true << "en";
    QTest::newRow("--lang ja over a kept en") << "ja"
                                              << ""
                                              << "en" << false << "ja";
    QTest::newRow("KESTRANE_LANG en, not kept") << ""
                                                << "en"
                                                << "" << true << "";
    QTest::newRow("KESTRANE_LANG ja over a kept en") << ""
                                                     << "ja"
                                                     << "en" << false << "en";
    QTest::newRow("--lang over KESTRANE_LANG") << "ja"
                                               << "en"
                                               << "" << false << "ja";
    QTest::newRow("kept en") << ""
                             << ""
                             << "en" << true << "en";
    QTest::newRow("a name we do not know is passed over") << ""
                                                          << "fr"
                                                          << "en" << true << "en";
}

void TestEnglish::startupLanguage()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, kept);
    QFETCH(bool, english);
    QFETCH(QString, keptAfter);
    // An English system locale changes nothing by itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("kestrane.conf")), QSettings::IniFormat);
    if (!kept.isEmpty()) {
        settings.setValue(QStringLiteral("interface/language"), kept);
    }
    const ui::Language language = ui::startupLanguage(option, environment, settings);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(language == ui::Language::English, english);
    QCOMPARE(settings.value(QStringLiteral("interface/language")).toString(), keptAfter);
}

void TestEnglish::programTakesLang_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("kept");
    QTest::newRow("--lang en") << QStringList{QStringLiteral("--lang"), QStringLiteral("en")}
                               << "en";
    QTest::newRow("--lang=ja") << QStringList{QStringLiteral("--lang=ja")} << "ja";
}

void TestEnglish::programTakesLang()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kept);
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(config.path());
    program.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"), arguments);
    QVERIFY(program.waitForStarted());
    // The program keeps the choice for its next start before it shows its first window.
    const QString file = config.filePath(QStringLiteral("kestrane/kestrane.conf"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 20000);
    program.kill();
    program.waitForFinished();
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("interface/language")).toString(), kept);
}

void TestEnglish::programRefusesAnUnknownLanguage()
{
    QProcess program;
    program.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                  {QStringLiteral("--lang"), QStringLiteral("fr")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(
        QString::fromLocal8Bit(program.readAllStandardError()).contains(QStringLiteral("--lang")));
}

void TestEnglish::desktopEntryOffersEnglish()
{
    QFile entry(QStringLiteral(KESTRANE_SOURCE_DIR "/dist/org.kestrane.Kestrane.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString group;
    QMap<QString, QString> english;
    QString actions;
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            group = line;
        } else if (group == u"[Desktop Entry]" && line.startsWith(QStringLiteral("Actions="))) {
            actions = line.mid(8);
        } else if (group == u"[Desktop Action English]" && line.contains(QLatin1Char('='))) {
            english.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
    }
    QVERIFY(actions.split(QLatin1Char(';')).contains(QStringLiteral("English")));
    QCOMPARE(english.value(QStringLiteral("Name")), QStringLiteral("Kestrane (English)"));
    // The action starts the program with the option that programTakesLang checks.
    QCOMPARE(english.value(QStringLiteral("Exec")), QStringLiteral("kestrane --lang en"));
}

QTEST_MAIN(TestEnglish)
#include "test_english.moc"
