#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>

#include "dataexportdialog.h"
#include "dialogwiring.h"
#include "imageexportdialog.h"
#include "materialfilterdialog.h"
#include "windowfixture.h"

using testsupport::click;
using testsupport::control;
using testsupport::typeInto;

/// The main window's commands open the real dialogs, which act on the shared state.
class TestDialogWiring final : public QObject
{
    Q_OBJECT

private slots:

    void initTestCase() { testsupport::setUpApplication(); }

    void init();
    void cleanup();
    void tinFilterMatchesTheCommandLine();
    void exportDialogsOpenAndCloseWithTheWindow();
    void closedFilterDialogIsBuiltAgain();

private:
    std::unique_ptr<testsupport::Session> m_session;
    ui::MainWindow *m_main = nullptr;

    template <class T> T *dialog(const char *name)
    {
        return m_main->findChild<T *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }
};

void TestDialogWiring::init()
{
    m_session = std::make_unique<testsupport::Session>();
    std::filesystem::copy_file(std::filesystem::path(KESTRANE_DATA_DIR) / "Sn.ele",
                               m_session->folder.path("Sn.ele").toStdString());
    m_session->start->setDialogOpeners(ui::dialogOpeners(ui::programState()));
    m_main = m_session->pressOk();
    QVERIFY(m_main != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TestDialogWiring::cleanup()
{
    m_session.reset();
    m_main = nullptr;
}

void TestDialogWiring::tinFilterMatchesTheCommandLine()
{
    click(control<QPushButton>(m_main, "Command4"));
    auto *filterDialog = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(filterDialog != nullptr && filterDialog->isVisible());
    auto *files = control<QListWidget>(filterDialog, "File1");
    const QList<QListWidgetItem *> tin = files->findItems("Sn.ele", Qt::MatchExactly);
    QCOMPARE(tin.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier,
                      files->visualItemRect(tin.first()).center());
    typeInto(control<QLineEdit>(filterDialog, "Text2"), "0.1");
    click(control<QPushButton>(filterDialog, "Command1"));
    QVERIFY(!filterDialog->isVisible());
    QCOMPARE(ui::programState().ExtraFilterCount, 1);
    QVERIFY(m_session->messages.warnings.isEmpty());

    click(control<QPushButton>(m_main, "Command1"));
    QVERIFY(m_session->messages.warnings.isEmpty());

    // The same inputs through kestrane-calc in another folder give the same result file.
    QTemporaryDir other;
    QProcess calcProcess;
    calcProcess.setWorkingDirectory(other.path());
    calcProcess.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
                      {"--data-dir", QDir::currentPath(), "--filter",
                       m_session->folder.path("Sn.ele") + ":0.1", "--result-file"});
    QVERIFY(calcProcess.waitForFinished(60000));
    QCOMPARE(calcProcess.exitCode(), 0);
    const std::string mine = testsupport::readText("B_SPCTL.temp");
    QVERIFY(mine.size() > 300 * 15);
    QCOMPARE(testsupport::readText(other.filePath("B_SPCTL.temp").toStdString()), mine);
    // And without the filter the spectrum differs.
    QProcess plain;
    plain.setWorkingDirectory(other.path());
    plain.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane-calc"),
                {"--data-dir", QDir::currentPath(), "--result-file"});
    QVERIFY(plain.waitForFinished(60000));
    QVERIFY(testsupport::readText(other.filePath("B_SPCTL.temp").toStdString()) != mine);
}

void TestDialogWiring::exportDialogsOpenAndCloseWithTheWindow()
{
    click(control<QPushButton>(m_main, "Command1"));
    click(control<QPushButton>(m_main, "Command7"));
    QPointer<dialogs::DataExportDialog> dataDialog = dialog<dialogs::DataExportDialog>("Form3");
    QVERIFY(dataDialog != nullptr && dataDialog->isVisible());
    QCOMPARE(control<QLabel>(dataDialog, "Label8")->text(), QStringLiteral("0.5 keV/ch."));
    click(control<QPushButton>(m_main, "Command8"));
    QPointer<dialogs::ImageExportDialog> imageDialog = dialog<dialogs::ImageExportDialog>("Form7");
    QVERIFY(imageDialog != nullptr && imageDialog->isVisible());

    // Opening again finds the same dialogs.
    click(control<QPushButton>(m_main, "Command7"));
    QCOMPARE(dialog<dialogs::DataExportDialog>("Form3"), dataDialog.data());

    m_main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dataDialog.isNull());
    QVERIFY(imageDialog.isNull());
    QVERIFY(m_session->start->isVisible());
}

void TestDialogWiring::closedFilterDialogIsBuiltAgain()
{
    click(control<QPushButton>(m_main, "Command4"));
    QPointer<dialogs::MaterialFilterDialog> first = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(first != nullptr);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    click(control<QPushButton>(m_main, "Command4"));
    auto *second = dialog<dialogs::MaterialFilterDialog>("Form1");
    QVERIFY(second != nullptr && second->isVisible());
}

QTEST_MAIN(TestDialogWiring)
#include "programstate.h"
#include "test_dialogwiring.moc"
