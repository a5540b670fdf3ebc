#pragma once

#include <QPointer>
#include <QWidget>

#include "form2.h"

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
class Form4 final : public QWidget
{
    Q_OBJECT

public:
    explicit Form4(calc::CalcState &state, QWidget *parent = nullptr);
    ~Form4() override;

    /// What the main windows built from now on open for their dialog commands.
    void setDialogOpeners(DialogOpeners openers) { m_openers = std::move(openers); }

    /// The main window while it exists (between an OK and its close), else nullptr.
    Form2 *mainWindow() const { return m_form2; }

    /// Shows the window centred on the screen.
    void showCentred();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void openMainWindow();

    calc::CalcState &m_state;
    DialogOpeners m_openers;
    QPointer<Form2> m_form2;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command3 = nullptr;
};

} // namespace ui
