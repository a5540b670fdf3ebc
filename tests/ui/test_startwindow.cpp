/*
 * Tests the start window and what it passes to the main window: fixed sizes and titles, the
 * shadowed caption, the OK button that resets the shared program state and opens the main window,
 * and the return to the start window when the main window closes. It also covers the three ways of
 * ending the program with and without the B_SPCTL.temp result file, and injected dialogs that
 * close with the main window. Japanese captions must have every glyph in their font and fit their
 * boxes, and the sample graph must render with or without tables in the working folder while
 * leaving the shared state untouched. Each test builds its own session, and cleanup drops it.
 */
#include <memory>

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "calcstate.h"
#include "samplegraph.h"
#include "windowfixture.h"

using testsupport::click;

namespace {

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only pure red counts; the drawn curve is red by default and the empty frame has
            // none.
            count += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        }
    }
    return count;
}

/// The caption a control shows: label text, button text or frame title.
QString captionOf(const QWidget *widget)
{
    // Widgets that are none of these three kinds return an empty caption, which the caption test
    // then skips.
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        return label->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        return button->text();
    }
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget)) {
        return frame->title();
    }
    return {};
}

/// The part of a control its caption has to fit in: a label's box, the text part of an option
/// button or check box (right of its indicator), a command button less its bevel, the width of
/// a frame and the room above its border line.
QRect captionRoom(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Radio buttons are checked before check boxes, and any other button falls through to the
        // plain bevel rule.
        if (qobject_cast<const QRadioButton *>(button) != nullptr) {
            return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        }
        if (qobject_cast<const QCheckBox *>(button) != nullptr) {
            return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        }
        // Push buttons lose 3 pixels on each side and 2 at top and bottom, so an 80 × 30 button
        // leaves 74 × 26.
        return widget->rect().adjusted(3, 2, -3, -2);
    }
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget)) {
        // The room runs from the frame's top edge down to where its contents start, which is where
        // the title is drawn.
        return QRect(0, 0, frame->width(), frame->contentsRect().top());
    }
    return widget->rect();
}

bool hasJapanese(const QString &text)
{
    for (const QChar c : text) {
        // Any character from U+3000 upward counts, so a plain ASCII caption such as OK gives
        // false.
        if (c.unicode() >= 0x3000) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestStartWindow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startWindowLayout();
    void okOpensTheMainWindow();
    void closingTheMainWindowReturnsToStart();
    void dialogsCloseWithTheMainWindow();
    void leavingTheProgram_data();
    void leavingTheProgram();
    void japaneseCaptionsFitTheirBoxes_data();
    void japaneseCaptionsFitTheirBoxes();
    void sampleGraph_data();
    void sampleGraph();

private:
    std::unique_ptr<testsupport::Session> m_session;
};

void TestStartWindow::initTestCase()
{
    testsupport::setUpApplication();
}

void TestStartWindow::cleanup()
{
    m_session.reset();
}

void TestStartWindow::startWindowLayout()
{
    // The session is built inside each test rather than in an init slot, so tests such as
    // sampleGraph can run without one.
    m_session = std::make_unique<testsupport::Session>();
    ui::StartWindow &start = *m_session->start;
    QVERIFY(QTest::qWaitForWindowExposed(&start));
    QCOMPARE(start.windowTitle(), QStringLiteral("  Kestrane"));
    QCOMPARE(start.size(), QSize(987, 739));
    QCOMPARE(start.minimumSize(), start.maximumSize());
    QVERIFY(!(start.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(start.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(testsupport::child<QPushButton>(&start, "Command1")->text(), QStringLiteral("OK"));
    QCOMPARE(testsupport::child<QPushButton>(&start, "Command3")->text(), QStringLiteral("Exit"));
    QCOMPARE(testsupport::child<QLabel>(&start, "Label4")->text(),
             QStringLiteral("診断Ｘ線スペクトルの近似計算"));
    // The shadows lie behind their captions, offset right and down.
    const auto *front = testsupport::child<QLabel>(&start, "Label4");
    const auto *shadow = testsupport::child<QLabel>(&start, "Label3");
    // The shadow sits 3 pixels right and down from the front caption.
    QCOMPARE(shadow->pos() - front->pos(), QPoint(3, 3));
    const QList<QWidget *> order = start.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Siblings created earlier are painted underneath later ones, so the shadow must come before
    // its caption in the child list.
    QVERIFY(order.indexOf(const_cast<QLabel *>(shadow)) <
            order.indexOf(const_cast<QLabel *>(front)));
    // Nothing is initialised before the first OK.
    QVERIFY(start.mainWindow() == nullptr);
    // Before the first OK the shared state still holds default-constructed modes.
    QCOMPARE(ui::programState().ChannelWidthMode, calc::ChannelWidth{});
    QCOMPARE(ui::programState().QuantityMode, calc::Quantity{});
}

void TestStartWindow::okOpensTheMainWindow()
{
    m_session = std::make_unique<testsupport::Session>();
    // A value planted before OK must be back at 0 afterwards, which shows that OK resets the
    // shared state.
    ui::programState().SpectrumMax = 5;
    ui::MainWindow *main = m_session->pressOk();
    QVERIFY(main != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(main->isVisible());
    QVERIFY(!m_session->start->isVisible());
    QCOMPARE(main->windowTitle(),
             QStringLiteral("Diagnostic X-ray Spectrum by the Tucker's formula"));
    QCOMPARE(main->size(), QSize(1169, 805));
    QCOMPARE(main->minimumSize(), main->maximumSize());
    QCOMPARE(ui::programState().SpectrumMax, 0.0);
    QCOMPARE(testsupport::child<QLineEdit>(main, "Text5")->text(), QStringLiteral("12"));
}

void TestStartWindow::closingTheMainWindowReturnsToStart()
{
    m_session = std::make_unique<testsupport::Session>();
    ui::MainWindow *main = m_session->pressOk();
    QVERIFY(main != nullptr);
    click(testsupport::child<QPushButton>(main, "Command1"));
    // Drawing a curve writes the result file into the working folder.
    QVERIFY(QFile::exists(QStringLiteral("B_SPCTL.temp")));
    const QPointer<ui::MainWindow> first = main;

    QVERIFY(main->close());
    QVERIFY(m_session->start->isVisible());
    // The main window is deleted later, so posted deletions are flushed before the QPointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(m_session->start->mainWindow() == nullptr);
    // The result file survives the return to the start window; the program goes on.
    QVERIFY(QFile::exists(QStringLiteral("B_SPCTL.temp")));
    // Closing the main window does not end the program, so programEnds stays 0.
    QCOMPARE(m_session->programEnds, 0);

    ui::MainWindow *second = m_session->pressOk();
    QVERIFY(second != nullptr);
    // The second window starts fresh: both buttons are disabled and the graph is the empty frame.
    QVERIFY(!testsupport::child<QPushButton>(second, "Command7")->isEnabled());
    QVERIFY(!testsupport::child<QPushButton>(second, "Command8")->isEnabled());
    QCOMPARE(second->graphImage(), testsupport::emptyGraph(1));
}

void TestStartWindow::dialogsCloseWithTheMainWindow()
{
    m_session = std::make_unique<testsupport::Session>();
    QPointer<QWidget> dialog;
    ui::DialogOpeners openers;
    openers.openMaterialFilterDialog = [&dialog](ui::MainWindow &main) {
        // The injected opener parents the dialog to the main window as a separate top-level
        // window, so it is hidden when the window closes and deleted with its parent.
        dialog = new QWidget(&main, Qt::Window);
        dialog->show();
    };
    m_session->start->setDialogOpeners(openers);
    ui::MainWindow *main = m_session->pressOk();
    QVERIFY(main != nullptr);
    click(testsupport::child<QPushButton>(main, "Command4"));
    QVERIFY(dialog && dialog->isVisible());

    QVERIFY(main->close());
    QVERIFY(!dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void TestStartWindow::leavingTheProgram_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("withResultFile");

    // Three ways of leaving times two file states give six rows.
    for (const bool file : {true, false}) {
        const char *which = file ? "result file present" : "no result file";
        QTest::addRow("start window Exit, %s", which) << "exit" << file;
        QTest::addRow("start window close box, %s", which) << "close" << file;
        QTest::addRow("main window exit button, %s", which) << "button" << file;
    }
}

void TestStartWindow::leavingTheProgram()
{
    QFETCH(QString, way);
    QFETCH(bool, withResultFile);
    m_session = std::make_unique<testsupport::Session>();
    ui::StartWindow &start = *m_session->start;

    ui::MainWindow *main = nullptr;
    if (way == QStringLiteral("button")) {
        main = m_session->pressOk();
        QVERIFY(main != nullptr);
        if (withResultFile) {
            click(testsupport::child<QPushButton>(main, "Command1"));
        }
    } else if (withResultFile) {
        QFile file(QStringLiteral("B_SPCTL.temp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0000.5, 0.00000\r\n");
    }
    QCOMPARE(QFile::exists(QStringLiteral("B_SPCTL.temp")), withResultFile);

    if (way == QStringLiteral("exit")) {
        click(testsupport::child<QPushButton>(&start, "Command3"));
    } else if (way == QStringLiteral("close")) {
        start.close();
    } else {
        click(testsupport::child<QPushButton>(main, "Command2"));
        // The main window's exit button ends the program without showing the start window again.
        QVERIFY(!start.isVisible());
    }

    // Every way must end the program exactly once, remove the result file and raise no warning.
    QCOMPARE(m_session->programEnds, 1);
    QVERIFY(!QFile::exists(QStringLiteral("B_SPCTL.temp")));
    QVERIFY(m_session->messages.warnings().isEmpty());
}

void TestStartWindow::japaneseCaptionsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("captions");
    QTest::newRow("start window") << "Form4" << 5;
    // The counts are exact, so adding or removing a Japanese caption in either window changes the
    // expected number.
    QTest::newRow("main window") << "Form2" << 34;
}

void TestStartWindow::japaneseCaptionsFitTheirBoxes()
{
    QFETCH(QString, window);
    QFETCH(int, captions);
    m_session = std::make_unique<testsupport::Session>();
    QWidget *root = m_session->start.get();
    if (window == QStringLiteral("Form2")) {
        root = m_session->pressOk();
        QVERIFY(root != nullptr);
    }
    int checked = 0;
    // All descendants are searched, not only direct children, so captions inside frames are
    // checked too.
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        const QString text = captionOf(widget);
        if (!hasJapanese(text)) {
            continue;
        }
        ++checked;
        const QString name = widget->objectName();
        const QFontMetrics metrics(widget->font());
        // The substitute family itself has every glyph of the caption.
        for (const QChar c : text) {
            // inFont checks the widget's own font for each character, so no glyph may come from
            // font fallback.
            QVERIFY2(metrics.inFont(c), qPrintable(name + ": " + c));
        }
        const QRect room = captionRoom(widget);
        const QRect needed =
            metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        // Word wrap is allowed inside the room, and the height gets one pixel of slack.
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height() + 1,
                 qPrintable(QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                                .arg(name, text)
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
    QCOMPARE(checked, captions);
}

void TestStartWindow::sampleGraph_data()
{
    QTest::addColumn<bool>("withTables");
    QTest::newRow("tables in the working folder") << true;
    QTest::newRow("no tables: the empty frame") << false;
}

void TestStartWindow::sampleGraph()
{
    QFETCH(bool, withTables);
    // The folder is set up with or without tables for the test's row, and the shared state is
    // reset to defaults so that no earlier test can affect the picture.
    const testsupport::WorkingFolder folder(withTables);
    ui::programState() = calc::CalcState{};

    const QImage sample = ui::renderSampleGraph();

    QCOMPARE(sample.size(), QSize(909, 469));
    if (withTables) {
        // With tables a curve is drawn, giving over 1000 red pixels; without them the picture must
        // equal the empty frame exactly.
        QVERIFY(redPixels(sample) > 1000);
    } else {
        QCOMPARE(sample, testsupport::emptyGraph(1));
    }
    // The shared state and the working folder are left alone.
    QCOMPARE(ui::programState().SpectrumMax, 0.0);
    QCOMPARE(ui::programState().TubeVoltage, 0.0);
    QVERIFY(!QFile::exists(QStringLiteral("B_SPCTL.temp")));
}

QTEST_MAIN(TestStartWindow)
#include "programstate.h"
#include "test_startwindow.moc"
