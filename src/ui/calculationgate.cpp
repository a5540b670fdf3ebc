#include "calculationgate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace ui {

CalculationGate::CalculationGate()
{
    QCoreApplication::instance()->installEventFilter(this);
}

CalculationGate::~CalculationGate()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool CalculationGate::holdsBack(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::Close:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key != Qt::Key_Left && key != Qt::Key_Right;
    }
    default:
        return false;
    }
}

bool CalculationGate::eventFilter(QObject *watched, QEvent *event)
{
    if (!holdsBack(event)) {
        return QObject::eventFilter(watched, event);
    }
    // A close event that is swallowed but left accepted would still close the window; any other
    // event is marked handled so that it does not travel on to the parent widgets.
    if (event->type() == QEvent::Close) {
        event->ignore();
    } else {
        event->accept();
    }
    return true;
}

} // namespace ui
