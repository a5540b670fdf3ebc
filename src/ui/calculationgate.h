#pragma once

#include <QObject>

class QEvent;

namespace ui {

/// Holds back, for its lifetime, every input that could act on a half-done calculation while
/// the calculation lets pending window events run: mouse button presses, releases and double
/// clicks, key presses and releases other than the left and right arrows, shortcuts, and window
/// closes (refused). Paint, move, resize, mouse-move and the arrow keys of the cursor readout
/// pass, so the graph repaints and the cursor follows the mouse. Held-back events are dropped,
/// not deferred: a click made while a spectrum is being computed has no effect.
///
/// Installed on the application; create it on the stack around the one yield.
class CalculationGate final : public QObject
{
    Q_OBJECT

public:
    CalculationGate();
    ~CalculationGate() override;

    CalculationGate(const CalculationGate &) = delete;
    CalculationGate &operator=(const CalculationGate &) = delete;

    /// True for the events the gate drops (see the class comment).
    static bool holdsBack(const QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
