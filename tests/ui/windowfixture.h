#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include "calcstate.h"
#include "childwidget.h"
#include "fonts.h"
#include "graphframe.h"
#include "graphview.h"
#include "mainwindow.h"
#include "programend.h"
#include "programstate.h"
#include "recordingmessages.h"
#include "startwindow.h"
#include "tablefixture.h"
#include "typing.h"

namespace testsupport {

/// The application set-up of the program (style and font substitutions), for initTestCase.
inline void setUpApplication()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    widgets::installFontSubstitutions();
}

/// A temporary working folder made current for its lifetime, holding the attenuation tables
/// (copied from the data folder, or synthetic ones when the data folder has none yet).
class WorkingFolder final
{
public:
    explicit WorkingFolder(bool withTables = true)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        if (withTables) {
            copyTables();
        }
    }

    ~WorkingFolder() { QDir::setCurrent(m_previous); }

    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool isValid() const { return m_dir.isValid(); }

    void copyTables() const
    {
        const std::filesystem::path data(KESTRANE_DATA_DIR);
        const std::filesystem::path here(m_dir.path().toStdString());
        if (std::filesystem::exists(data / "MUs02.dat") &&
            std::filesystem::exists(data / "MUs05.dat")) {
            for (const char *name : {"MUs02.dat", "MUs05.dat"}) {
                std::filesystem::copy_file(data / name, here / name,
                                           std::filesystem::copy_options::overwrite_existing);
            }
        } else {
            writeSyntheticTables(here);
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

/// Where a click lands on a button: the centre of a command button, the indicator of an
/// option button or check box.
inline QPoint clickPoint(const QAbstractButton *button)
{
    if (qobject_cast<const QPushButton *>(button) != nullptr) {
        return button->rect().center();
    }
    return QPoint(7, button->height() / 2);
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, clickPoint(button));
}

/// Replaces the text of a text box as a user does: select all, delete, type.
inline void typeInto(QLineEdit *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

/// Posts a left click on `button`: it stays pending until events are next processed.
inline void postClick(QAbstractButton *button)
{
    const QPointF local = clickPoint(button);
    const QPointF global = button->mapToGlobal(local);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

/// Highest channel of `state.Spectrum` with a non-zero value (0 when all are zero).
inline int lastNonZeroChannel(const calc::CalcState &state)
{
    for (int i = calc::kMaxChannel; i >= 1; --i) {
        if (state.Spectrum[static_cast<std::size_t>(i)] != 0) {
            return i;
        }
    }
    return 0;
}

/// Largest value of `state.Spectrum` over channels 1..count.
inline double spectrumPeak(const calc::CalcState &state, int count)
{
    return *std::max_element(state.Spectrum.begin() + 1, state.Spectrum.begin() + count + 1);
}

/// The empty graph as the frame procedure draws it for `quantityMode`, with the lower title
/// lines repainted for `repaintMode` when it is not 0.
inline QImage emptyGraph(int quantityMode, int repaintMode = 0)
{
    widgets::GraphView view(QSize(909, 469), graph::kGraphUserWidth, graph::kGraphUserHeight,
                            widgets::GraphView::CursorLines::None);
    view.setFont(widgets::designFont(widgets::kTimes, 18, false, true));
    graph::drawGraphFrame(view, static_cast<calc::Quantity>(quantityMode));
    if (repaintMode != 0) {
        graph::repaintQuantityTitle(view, static_cast<calc::Quantity>(repaintMode));
    }
    return view.image();
}

/// One run of the program from its start window: a working folder made current, recorded
/// message boxes and program end, the shared calculation state as at program start, and the
/// start window shown.
class Session final
{
public:
    explicit Session(bool withTables = true)
        : folder(withTables)
    {
        ui::programState() = calc::CalcState{};
        ui::setProgramEndHandler([this] { ++programEnds; });
        start = std::make_unique<ui::StartWindow>(ui::programState());
        start->showCentred();
    }

    ~Session()
    {
        start.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setProgramEndHandler({});
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /// Presses OK on the start window; the main window it opened (nullptr if none).
    ui::MainWindow *pressOk()
    {
        click(testsupport::child<QPushButton>(start.get(), "Command1"));
        return start->mainWindow();
    }

    WorkingFolder folder;
    RecordingMessages messages; ///< the message sink while the session lasts
    int programEnds = 0;
    std::unique_ptr<ui::StartWindow> start;
};

} // namespace testsupport
