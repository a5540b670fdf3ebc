#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace testsupport {

/// The descendant of `root` with the object name `name` ("Text1", "Command1" ...). A missing one
/// ends the test run with its name and type, so a renamed control fails at once instead of
/// crashing later on a null pointer.
template <class T> T *child(const QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no control %s of type %s", name, T::staticMetaObject.className());
    }
    return found;
}

} // namespace testsupport
