/*
 * Checks the English interface against the Japanese one. Every window's captions must be
 * translated and fit their boxes, controls must keep their places and window sizes, reader, input
 * and file-failure messages must be worded in each language, and the language must be chosen at
 * start-up. initTestCase installs English for the whole run and cleanupTestCase puts Japanese
 * back; tests that compare languages install Japanese for their second reading and return to
 * English. open() replaces the session and clicks through the main window to the window under
 * test. The helpers in the anonymous namespace measure captions, collect Japanese text, record
 * layouts and provoke reader refusals and save failures.
 */
#include <filesystem>
#include <memory>
#include <string_view>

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
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "attenuationtable.h"
#include "calcerror.h"
#include "calcerrortext.h"
#include "controls.h"
#include "curvelist.h"
#include "dialogwiring.h"
#include "errortext.h"
#include "language.h"
#include "materialfile.h"
#include "measuredspectrum.h"
#include "reasons.h"
#include "resultfile.h"
#include "windowfixture.h"

using testsupport::click;

namespace {

/// True when `text` holds a kana, a CJK ideograph or a full-width form: a Japanese word.
bool hasJapanese(const QString &text)
{
    // Works on UTF-16 units. The three ranges are CJK punctuation with hiragana and katakana, the
    // unified ideographs, and the half- and full-width forms, so a 「 bracket on its own already
    // counts.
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
    // Pixels the text takes on one line, or for a wrapping option the width of the wrapped block.
    int needed = 0;
    // Pixels the widget leaves for its text after the style's margins, indicator or frame inset.
    int room = 0;
    // Set for a widgets::WrappingRadioButton, whose text may spread over lines instead of needing
    // one line's width.
    bool wraps = false;
};

// Widgets other than labels, buttons and group boxes come back with empty text, which
// clippedCaptions and japaneseTexts pass over.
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
            // A push or tool button gives its text the width less the style's button margin on
            // both sides.
            c.room = button->width() -
                     2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        } else {
            // A check box or radio button gives its text only the style's contents rect, which
            // leaves out the indicator.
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
        // Unnamed widgets are left out, and so are widgets hidden on their own or through a
        // parent, since isVisibleTo checks the whole chain up to window.
        if (w->objectName().isEmpty() || !w->isVisibleTo(window)) {
            continue;
        }
        const Caption c = captionOf(w);
        if (!c.text.isEmpty() && c.needed > c.room) {
            // Each entry reads like: Command1 "Draw" 60 px for 52 px.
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
    // Unlike clippedCaptions, this also looks at the window title, at tooltips and at unnamed or
    // hidden widgets.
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
            // Records position only, relative to each widget's parent. noControlMoves compares the
            // window's own size separately.
            places.append(QStringLiteral("%1 %2,%3").arg(w->objectName()).arg(g.x()).arg(g.y()));
        }
    }
    return places;
}

/// The reader a made-up bad file goes to, and the message the window words its refusal in.
enum class Reader
{
    // A file run through calc::parseAttenuationTable, laid out for the medium channel width.
    Table,
    Material,
    Measured,
};

/// The message the window shows when `reader` refuses `text` read as the file `name`; empty
/// when it was taken.
QString refusalMessage(Reader reader, const QString &name, const QByteArray &text)
{
    const std::string file = name.toStdString();
    // A view over the QByteArray's data, valid for as long as the caller's text lives, which
    // covers the whole parse.
    const std::string_view content(text.constData(), static_cast<std::size_t>(text.size()));
    try {
        switch (reader) {
        case Reader::Table:
            calc::parseAttenuationTable(file, content,
                                        calc::tableLayout(calc::ChannelWidth::Medium));
            break;
        case Reader::Material:
            calc::parseMaterialFile(file, content);
            break;
        case Reader::Measured:
            calc::parseMeasuredSpectrum(file, content);
            break;
        }
    } catch (const calc::CalcError &error) {
        switch (reader) {
        case Reader::Table:
            return ui::calcErrorMessage(error);
        case Reader::Material:
            return dialogs::materialErrorMessage(name, error);
        case Reader::Measured:
            return ui::measuredErrorMessage(name, error);
        }
    }
    // Empty means the parser accepted the text. The tests count that as a failure.
    return {};
}

/// The English words of a Japanese message: what is left of its Latin letters once the file's
/// name, the file's own text quoted in 「」 and the units and block names a file is written in
/// are taken out.
QStringList englishWordsIn(QString japanese, const QString &fileName)
{
    // The file name goes first, so the letters of a name such as MUs05.dat are never counted as
    // English.
    japanese.remove(fileName);
    // The 「」 quotes hold the file's own text, such as "heavy" or "five", which stays in whatever
    // language the file was written in.
    japanese.remove(QRegularExpression(QStringLiteral("「[^」]*」")));
    // Units and the .mca block names that Japanese messages keep as they are. For example, the
    // falling-energies message, whose only Latin letters are two MeV, yields an empty list.
    static const QStringList kKept = {QStringLiteral("keV"),      QStringLiteral("MeV"),
                                      QStringLiteral("MiB"),      QStringLiteral("PMCA"),
                                      QStringLiteral("SPECTRUM"), QStringLiteral("DATA"),
                                      QStringLiteral("END")};
    QStringList words;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("[A-Za-z]+")).globalMatch(japanese);
    while (it.hasNext()) {
        const QString word = it.next().captured();
        if (!kKept.contains(word)) {
            words.append(word);
        }
    }
    return words;
}

/// A save that fails the way saves fail in practice.
enum class FileFailure
{
    MissingFolder,
    LongName,
    Folder,
    DiskFull,
    CalcLongName,
};

/// Why the save of `failure` failed, as the dialogs word it; `folder` is an empty scratch folder.
QString failureReason(FileFailure failure, const QString &folder)
{
    // 300 characters in one name goes past the 255-byte name limit that common Linux file systems
    // have.
    const QString longName = folder + QLatin1Char('/') + QString(300, QLatin1Char('x'));
    switch (failure) {
    case FileFailure::MissingFolder:
    case FileFailure::LongName:
    case FileFailure::Folder: {
        // MissingFolder writes inside a sub-folder "no" that does not exist, and Folder writes
        // onto the scratch folder itself.
        QSaveFile file(failure == FileFailure::MissingFolder ? folder + QStringLiteral("/no/a.png")
                       : failure == FileFailure::LongName    ? longName
                                                             : folder);
        // As the graph's save does: the reason of the step that failed.
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1 || !file.commit()) {
            return widgets::fileReason(file);
        }
        return {};
    }
    case FileFailure::DiskFull: {
        // On Linux every write to /dev/full fails with "no space left on device".
        QFile full(QStringLiteral("/dev/full"));
        // Unbuffered makes the 4096-byte write reach the device at once, so the failure shows on
        // this call instead of at close. Opening failing or the write succeeding both return
        // empty.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            full.write(QByteArray(4096, 'x')) == 4096) {
            return {};
        }
        return widgets::fileReason(full);
    }
    case FileFailure::CalcLongName:
        try {
            // The calculation's own atomic writer. Its error text is reworded through
            // widgets::calcDetail rather than widgets::fileReason.
            calc::writeFileAtomically(longName.toStdString(), "x", calc::ErrorKind::FileWrite);
        } catch (const calc::CalcError &error) {
            return widgets::calcDetail(error);
        }
        return {};
    }
    return {};
}

enum class Window
{
    // Each value is a window that open() can reach. CurveList is left out of noControlMoves.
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
    void filterCaptionsKeepTheirFont();
    void messagesAndReasonsAreEnglish_data();
    void messagesAndReasonsAreEnglish();
    void toolkitTextsFollowTheLanguage();
    void readerRefusalsInEachLanguage_data();
    void readerRefusalsInEachLanguage();
    void inputRefusalsInEachLanguage_data();
    void inputRefusalsInEachLanguage();
    void fileReasonsInEachLanguage_data();
    void fileReasonsInEachLanguage();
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
    // Set before pressOk so that the main window built by it can open the dialogs, as in the
    // dialog-wiring tests.
    m_session->start->setDialogOpeners(ui::dialogOpeners(ui::programState()));
    if (which == Window::Start) {
        return m_session->start.get();
    }
    ui::MainWindow *main = m_session->pressOk();
    // Null when pressing OK did not give a main window. Callers QVERIFY the result.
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
        // Both export dialogs describe a drawn spectrum, so Command1 draws before Command7 or
        // Command8.
        click(button("Command1"));
        click(button("Command7"));
        return dialog("Form3");
    case Window::ImageExport:
        click(button("Command1"));
        click(button("Command8"));
        return dialog("Form7");
    case Window::CurveList: {
        click(button("Command1"));
        // The curve list is opened by running the graph menu's CurveListItem entry directly. It is
        // then looked up among all descendants, unlike the dialogs, which are direct children.
        const std::vector<ui::GraphMenuItem> items = main->graphMenuItems();
        for (const ui::GraphMenuItem &item : items) {
            if (std::string_view(item.name) == "CurveListItem") {
                item.run();
            }
        }
        return main->findChild<QWidget *>(QStringLiteral("CurveList"));
    }
    case Window::Start:
        break;
    }
    // Only Window::Start gets here, and it was already returned above.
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
    // Geometry and style rects are final only once the window is shown. clippedCaptions measures
    // them.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList clipped = clippedCaptions(window);
    // On failure every clipped caption is printed, one per line.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    const QStringList japanese = japaneseTexts(window);
    QVERIFY2(japanese.isEmpty(), qPrintable(japanese.join(QLatin1Char('\n'))));
}

void TestEnglish::quantityCaptionsFit()
{
    QWidget *main = open(Window::Main);
    QVERIFY(main != nullptr);
    auto *caption = testsupport::child<QLabel>(main, "Label25");
    // Label25's caption changes with the quantity chosen, so it is measured again after each of
    // the three options.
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
        // Read before the next open(), which resets the session the english window belongs to.
        const QStringList englishPlaces = layoutOf(english);
        const QSize englishSize = english->size();
        // Japanese is installed before the second open(), so the window is built afresh in
        // Japanese rather than retranslated.
        ui::installLanguage(ui::Language::Japanese);
        QWidget *japanese = open(which);
        QVERIFY(japanese != nullptr);
        const QStringList japanesePlaces = layoutOf(japanese);
        const QSize japaneseSize = japanese->size();
        ui::installLanguage(ui::Language::English);
        // The same size and the same positions for every named control, in both languages.
        QCOMPARE(englishSize, japaneseSize);
        QCOMPARE(englishPlaces, japanesePlaces);
    }
}

void TestEnglish::filterCaptionsKeepTheirFont()
{
    // The material filter dialog's two captions fit their boxes in English at the size they were
    // designed with, as the Japanese ones do: no stepped-down font beside the full-size fields.
    const auto sizes = [this] {
        // Gives the point sizes of Label4 and Label2, or an empty list when the dialog did not
        // open. The size check at the end catches that case.
        QWidget *dialog = open(Window::MaterialFilter);
        return dialog == nullptr
                   ? QList<qreal>()
                   : QList<qreal>{
                         testsupport::child<QLabel>(dialog, "Label4")->font().pointSizeF(),
                         testsupport::child<QLabel>(dialog, "Label2")->font().pointSizeF()};
    };
    const QList<qreal> english = sizes();
    ui::installLanguage(ui::Language::Japanese);
    const QList<qreal> japanese = sizes();
    ui::installLanguage(ui::Language::English);
    QCOMPARE(english.size(), 2);
    QCOMPARE(english, japanese);
}

void TestEnglish::messagesAndReasonsAreEnglish_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // The system's own reasons are lowercased and put in parentheses in English. For example,
    // "File name too long" becomes "(cannot be written: file name too long)".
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
        // QMessageBox takes its standard button texts from Qt's own translations, so these follow
        // the installed language as well.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrane"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    };
    QCOMPARE(yesButton(), QStringLiteral("&Yes"));
    // With Japanese installed, Qt's Yes button has to be Japanese, which the later hasJapanese
    // check shows.
    ui::installLanguage(ui::Language::Japanese);
    const QString japanese = yesButton();
    // The reasons inside our messages are ours, in Japanese too.
    const QString reason =
        widgets::calcDetail(QStringLiteral("cannot be written: File name too long"));
    ui::installLanguage(ui::Language::English);
    QVERIFY2(hasJapanese(japanese), qPrintable(japanese));
    QCOMPARE(reason, QStringLiteral("書き込めません: ファイル名が長すぎます"));
}

void TestEnglish::readerRefusalsInEachLanguage_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line"); // 0: the refusal is about the whole file
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");

    // Column order E, W, Al, Cu, air. In "0.5, , 20", for example, the empty second field is W, so
    // the message names tungsten.
    const QByteArray header = "E(keV), W, Al, Cu, air\n";
    QTest::newRow("table: a coefficient that is not a number")
        << Reader::Table << "MUs05.dat" << header + "0.5, 10, 2x, 30, 4\n"
        << 2 << "アルミニウムの減弱係数が「2x」"
        << "\"2x\" is not a number where the aluminium";
    QTest::newRow("table: an empty field")
        << Reader::Table << "MUs05.dat" << header + "0.5, , 20, 30, 4\n"
        << 2 << "タングステンの減弱係数の欄が空"
        << "empty field where the tungsten";
    QTest::newRow("table: it ends after a row")
        << Reader::Table << "MUs05.dat" << header + "0.5, 10, 20, 30, 4\n"
        << 3 << "行のエネルギーがあるはずの所で"
        << "the file ends where the energy of a table row";

    const QByteArray record = "0.001, 1, 2, 3, 0, 0\n";
    QTest::newRow("material: a density that is not a number")
        << Reader::Material << "Sn.ele" << QByteArray("Tin\nheavy\n") << 2 << "密度が「heavy」"
        << "the density";
    QTest::newRow("material: a negative density")
        << Reader::Material << "Sn.ele" << QByteArray("Tin\n-7.3\n") << 2
        << "密度が -7.3 で、正の値ではありません"
        << "the density must be positive, not -7.3";
    QTest::newRow("material: a record count above the limit")
        << Reader::Material << "Sn.ele" << QByteArray("Tin\n7.3\n500\n") << 3
        << "レコード数が 500 です。1 から 120"
        << "from 1 to 120, not 500";
    QTest::newRow("material: energies that fall")
        << Reader::Material << "Sn.ele"
        << "Tin\n7.3\n2\n0.002, 1, 2, 3, 0, 0\n" + record << 5
        << "レコード 2: エネルギーが 0.002 MeV の後に 0.001 MeV"
        << "record 2: the energies";
    QTest::newRow("material: the first energy above 1 keV")
        << Reader::Material << "Sn.ele" << QByteArray("Tin\n7.3\n1\n0.01, 1, 2, 3, 0, 0\n") << 0
        << "最初のエネルギーが 0.01 MeV"
        << "at most 0.001 MeV (1 keV), not 0.01 MeV";

    QTest::newRow("mca: a count that is not a number")
        << Reader::Measured << "tube.mca"
        << QByteArray("<<PMCA SPECTRUM>>\n<<DATA>>\n5\nfive\n<<END>>\n") << 4
        << "カウントが「five」"
        << "\"five\" is not a number where a count";
    QTest::newRow("mca: a negative live time")
        << Reader::Measured << "tube.mca"
        << QByteArray("<<PMCA SPECTRUM>>\nLIVE_TIME - -2\n<<DATA>>\n5\n<<END>>\n") << 2
        << "ライブタイムが負の値 -2"
        << "the live time must not be negative";
    QTest::newRow("mca: no data block")
        << Reader::Measured << "tube.mca" << QByteArray("<<PMCA SPECTRUM>>\n<<END>>\n") << 0
        << "<<DATA>> ブロックがありません"
        << "no <<DATA>> block";
    // The header "0 3" names channels 0 to 3, four channels, but only two counts follow, so the
    // message says 4 channels and 2 counts.
    QTest::newRow("spe: fewer counts than channels")
        << Reader::Measured << "tube.Spe" << QByteArray("$DATA:\n0 3\n1 2\n") << 1
        << "チャンネル数は 4 ですが、カウントは 2 個"
        << "names 4 channels but holds 2 counts";
    QTest::newRow("text: an energy that does not rise")
        << Reader::Measured << "tube.csv" << QByteArray("keV,counts\n10,1\n9,2\n") << 3
        << "エネルギー 9 が前の行"
        << "the energies must rise (9";
    QTest::newRow("text: a count that is not finite")
        << Reader::Measured << "tube.csv" << QByteArray("keV,counts\n10,1\n11,nan\n") << 3
        << "カウントが「nan」で、有限の数値ではありません"
        << "a count must be a finite number";
    QTest::newRow("text: an exposure spectrum")
        << Reader::Measured << "tube.csv" << QByteArray("keV,exposure\n10,1\n11,2\n") << 1
        << "「exposure」のスペクトルは光子スペクトルではありません"
        << "\"exposure\" is not a photon spectrum";
}

void TestEnglish::readerRefusalsInEachLanguage()
{
    QFETCH(Reader, reader);
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, japanese);
    QFETCH(QString, english);

    // The same text is read once in each language. English goes back in before any check can end
    // the test.
    const QString inEnglish = refusalMessage(reader, name, text);
    ui::installLanguage(ui::Language::Japanese);
    const QString inJapanese = refusalMessage(reader, name, text);
    ui::installLanguage(ui::Language::English);

    QVERIFY2(!inEnglish.isEmpty(), "the file was taken");
    QVERIFY2(!hasJapanese(inEnglish), qPrintable(inEnglish));
    QVERIFY2(inEnglish.contains(name), qPrintable(inEnglish));
    QVERIFY2(inEnglish.contains(english), qPrintable(inEnglish));

    QVERIFY2(inJapanese.contains(name), qPrintable(inJapanese));
    QVERIFY2(inJapanese.contains(japanese), qPrintable(inJapanese));
    // Beyond the file name, the quoted file text and the kept units, the Japanese message must
    // hold no Latin words.
    const QStringList words = englishWordsIn(inJapanese, name);
    QVERIFY2(words.isEmpty(),
             qPrintable(words.join(QLatin1Char(' ')) + QLatin1Char('\n') + inJapanese));

    const QString englishLine = QStringLiteral("line %1:").arg(line);
    const QString japaneseLine = QStringLiteral("%1 行目:").arg(line);
    if (line > 0) {
        QVERIFY2(inEnglish.contains(englishLine), qPrintable(inEnglish));
        QVERIFY2(inJapanese.contains(japaneseLine), qPrintable(inJapanese));
    } else {
        QVERIFY2(!inEnglish.contains(QLatin1String("line ")), qPrintable(inEnglish));
        QVERIFY2(!inJapanese.contains(QLatin1String("行目")), qPrintable(inJapanese));
    }
}

void TestEnglish::inputRefusalsInEachLanguage_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    // A number too large for a double reads as infinity: the calculation refuses it.
    QTest::newRow("an angle beyond any number") << "Text5"
                                                << "1e999"
                                                << "（ターゲット角度が有限の数値ではありません）"
                                                << "(the target angle is not a finite number)";
    QTest::newRow("an added aluminium filter beyond any number")
        << "Text3"
        << "1e999"
        << "（アルミ付加フィルタが有限の数値ではありません）"
        << "(the added Al filter is not a finite number)";
}

void TestEnglish::inputRefusalsInEachLanguage()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    const auto refusal = [&] {
        QWidget *main = open(Window::Main);
        if (main == nullptr) {
            return QString();
        }
        // The text is set directly in the box, then the draw is run. The warning comes from the
        // calculation refusing the value.
        testsupport::child<QLineEdit>(main, qPrintable(box))->setText(typed);
        click(testsupport::child<QPushButton>(main, "Command1"));
        const QStringList warnings = m_session->messages.warnings();
        // If there is not exactly one warning, all of them are joined with |, so the contains
        // checks below fail and show everything that was said.
        return warnings.size() == 1 ? warnings.first() : warnings.join(QLatin1Char('|'));
    };
    const QString inEnglish = refusal();
    ui::installLanguage(ui::Language::Japanese);
    const QString inJapanese = refusal();
    ui::installLanguage(ui::Language::English);
    QVERIFY2(inEnglish.contains(english), qPrintable(inEnglish));
    QVERIFY2(!hasJapanese(inEnglish), qPrintable(inEnglish));
    QVERIFY2(inJapanese.contains(japanese), qPrintable(inJapanese));
    const QStringList words = englishWordsIn(inJapanese, QString());
    QVERIFY2(words.isEmpty(), qPrintable(inJapanese));
}

void TestEnglish::fileReasonsInEachLanguage_data()
{
    QTest::addColumn<FileFailure>("failure");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    QTest::newRow("into a folder that is not there")
        << FileFailure::MissingFolder << "ファイルまたはフォルダーがありません"
        << "no such file or folder";
    QTest::newRow("a name too long") << FileFailure::LongName << "ファイル名が長すぎます"
                                     << "file name too long";
    QTest::newRow("onto a folder") << FileFailure::Folder << "フォルダーです"
                                   << "it is a folder";
    QTest::newRow("a full disk") << FileFailure::DiskFull << "ディスクの空き容量がありません"
                                 << "no space left on the disk";
    QTest::newRow("the data export's writer, a name too long")
        << FileFailure::CalcLongName << "書き込めません: ファイル名が長すぎます"
        << "cannot be written: file name too long";
}

void TestEnglish::fileReasonsInEachLanguage()
{
    QFETCH(FileFailure, failure);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    // A new empty scratch folder. Each reading makes its failing save in it, and neither leaves a
    // file behind.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString inEnglish = failureReason(failure, folder.path());
    ui::installLanguage(ui::Language::Japanese);
    const QString inJapanese = failureReason(failure, folder.path());
    ui::installLanguage(ui::Language::English);
    QCOMPARE(inJapanese, japanese);
    QCOMPARE(inEnglish, english);
}

void TestEnglish::startupLanguage_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("keptAfter");
    // Columns: the --lang value, KESTRANE_LANG, the kept setting, whether English results, and the
    // setting afterwards. The rows show that --lang wins over KESTRANE_LANG, which wins over the
    // kept choice, and that only --lang writes the kept choice.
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
    // The setting lives in a file inside the temporary folder, so the user's real configuration is
    // neither read nor written.
    QSettings settings(dir.filePath(QStringLiteral("kestrane.conf")), QSettings::IniFormat);
    if (!kept.isEmpty()) {
        settings.setValue(QStringLiteral("interface/language"), kept);
    }
    const ui::Language language = ui::startupLanguage(option, environment, settings);
    // Put back before the checks, so a failed compare does not leave an English default locale for
    // the tests after this one.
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
    // Both the separate-argument form and the --lang=value form are accepted.
    QTest::newRow("--lang=ja") << QStringList{QStringLiteral("--lang=ja")} << "ja";
}

void TestEnglish::programTakesLang()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kept);
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt on Linux places QSettings files under XDG_CONFIG_HOME, so the program's
    // kestrane/kestrane.conf appears in the temporary folder. The offscreen platform lets it run
    // without a display.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(config.path());
    program.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"), arguments);
    QVERIFY(program.waitForStarted());
    // The program keeps the choice for its next start before it shows its first window.
    const QString file = config.filePath(QStringLiteral("kestrane/kestrane.conf"));
    // The program keeps running with its window, so the test waits up to 20 s for the settings
    // file and then kills it.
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
    // Exit code 1, and a message on standard error that names the option.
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
    // A minimal reader of the desktop file. It remembers the last [group] line, takes Actions=
    // from the main group, and splits each key=value line of the English action group.
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            group = line;
        } else if (group == u"[Desktop Entry]" && line.startsWith(QStringLiteral("Actions="))) {
            // 8 is the length of "Actions=".
            actions = line.mid(8);
        } else if (group == u"[Desktop Action English]" && line.contains(QLatin1Char('='))) {
            // section(…, 1) keeps everything after the first '=', so a value that itself contains
            // '=' stays whole.
            english.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
    }
    // Actions are separated by ';', and English has to be one of them.
    QVERIFY(actions.split(QLatin1Char(';')).contains(QStringLiteral("English")));
    QCOMPARE(english.value(QStringLiteral("Name")), QStringLiteral("Kestrane (English)"));
    // The action starts the program with the option that programTakesLang checks.
    QCOMPARE(english.value(QStringLiteral("Exec")), QStringLiteral("kestrane --lang en"));
}

QTEST_MAIN(TestEnglish)
#include "test_english.moc"
