#pragma once

#include <QPointer>
#include <QWidget>

#include "mainwindow.h"

class QPushButton;

namespace calc {
struct CalcState;
}

namespace ui {

/// The start window "  Kestrane": the program's title, a sample graph, OK into the main window
/// and Exit. OK builds the main window `Form2` when it does not exist (it is destroyed whenever
/// it is closed), puts it into its defaults and shows it in place of this window; closing the
/// main window brings this window back. Exit and the close box leave the program, deleting the
/// spectrum result file.
/// Object name `Form4`.
class StartWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit StartWindow(calc::CalcState &state, QWidget *parent = nullptr);
    ~StartWindow() override;

    /// What the main windows built from now on open for their dialog commands.
    void setDialogOpeners(DialogOpeners openers) { m_openers = std::move(openers); }

    /// The main window while it exists (between an OK and its close), else nullptr.
    MainWindow *mainWindow() const { return m_mainWindow; }

    /// Shows the window centred on the screen.
    void showCentred();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void openMainWindow();

    calc::CalcState &m_state;
    DialogOpeners m_openers;
    QPointer<MainWindow> m_mainWindow;
    QPushButton *m_ok = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace ui
