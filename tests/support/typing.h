#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

/// Types `text` into the focused-to-be `widget`: ASCII key by key, as a keyboard does; any other
/// text (full-width digits of a Japanese input method) as the input method delivers it, one
/// committed string.
inline void typeText(QWidget *widget, const QString &text)
{
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 128;
    }
    if (ascii) {
        QTest::keyClicks(widget, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(widget, &commit);
}

} // namespace testsupport
