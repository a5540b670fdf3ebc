#pragma once

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace testsupport {

/// A small file system of its own at `folder` for the object's lifetime, to show how saves
/// fail where root's permissions do not stop them: a tmpfs holding `files`, then either
/// remounted read-only or filled to the last byte.
///
/// The mount lives in a mount namespace of the calling thread, unshared on first use with
/// mount events kept from the rest of the system, so nothing outside the test sees it. It needs
/// the right to mount (CAP_SYS_ADMIN); where that is missing, `failure()` says so and the
/// caller skips. Unmounted (lazily) when destroyed.
class PrivateMount final
{
public:
    enum class State
    {
        ReadOnly, ///< writes fail with "Read-only file system"
        Full,     ///< new files can be made, but no byte can be written to them
    };

    PrivateMount(const QString &folder, State state,
                 const QList<std::pair<QString, QByteArray>> &files)
        : m_folder(folder)
    {
        static const QString namespaceFailure = unshareMounts();
        if (!namespaceFailure.isEmpty()) {
            m_failure = namespaceFailure;
            return;
        }
        const QByteArray path = QFile::encodeName(folder);
        if (!QDir().mkpath(folder) ||
            ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0) {
            m_failure = QStringLiteral("cannot mount a tmpfs at %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
        for (const auto &[name, bytes] : files) {
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                m_failure = QStringLiteral("cannot fill the tmpfs at ") + folder;
                return;
            }
        }
        if (state == State::ReadOnly) {
            if (::mount("tmpfs", path.constData(), "tmpfs",
                        MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
                m_failure = QStringLiteral("cannot make %1 read-only: %2")
                                .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            }
        } else {
            fill();
        }
    }

    ~PrivateMount()
    {
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        }
    }

    PrivateMount(const PrivateMount &) = delete;
    PrivateMount &operator=(const PrivateMount &) = delete;

    /// Empty when the file system is in place as asked; else why not.
    QString failure() const { return m_failure; }

private:
    static QString unshareMounts()
    {
        if (::unshare(CLONE_NEWNS) != 0) {
            return QStringLiteral("no mount namespace of its own: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return QStringLiteral("mounts cannot be kept private: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        }
        return {};
    }

    /// Writes a filler file until the file system refuses another byte.
    void fill()
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_failure = QStringLiteral("cannot fill ") + m_folder;
            return;
        }
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }

    QString m_folder;
    QString m_failure;
    bool m_mounted = false;
};

} // namespace testsupport
