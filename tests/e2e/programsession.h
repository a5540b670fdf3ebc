#pragma once

#include <memory>
#include <utility>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "xsession.h"

namespace e2e {

/// How a session starts the program: which program file, and whether its working folder holds
/// copies of the shipped tables and material files.
struct Launch
{
    QString program = QStringLiteral(KESTRANE_BIN_DIR "/kestrane");
    bool withDataFiles = true;
    QSize screen = QSize(1280, 1024); ///< the X server's screen
};

/// One run of the program as a user has it: a private X server, a fresh working folder (by
/// default holding copies of the shipped tables and material files), and the program
/// (build/bin/kestrane by default) started there with that server as its display (xcb, not the
/// offscreen platform of the test itself) and a cache folder of its own.
///
/// Destroying the session kills the program if it still runs and then stops the X server, each
/// by its own pid, whatever state a failed test left them in.
class ProgramSession final
{
public:
    explicit ProgramSession(Launch launch = {})
        : m_launch(std::move(launch))
        , m_server(m_launch.screen)
    {}

    ~ProgramSession();

    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;

    /// Starts the X server and the program. False with the reason in `failure`.
    bool start(QString &failure);

    XDriver &x() { return *m_driver; }

    /// Path of `name` in the working folder.
    QString file(const QString &name) const;

    /// The program's own cache folder ($XDG_CACHE_HOME/kestrane).
    QString cacheFolder() const;

    /// Sends `signal` to the program's own pid; false when it does not run.
    bool sendSignal(int signal);

    /// Waits (bounded) for the program to end. False, with the reason, when it runs on.
    bool waitForEnd(QString &failure);

    QProcess::ExitStatus exitStatus() const { return m_program.exitStatus(); }

    int exitCode() const { return m_program.exitCode(); }

    /// What the program wrote to its standard output and error so far.
    QString programLog() const;

    /// Saves a picture of the whole screen to `path` (for failure reports); false if none.
    bool saveScreen(const QString &path);

private:
    Launch m_launch;
    XServer m_server;
    std::unique_ptr<XDriver> m_driver;
    QTemporaryDir m_work;
    QTemporaryDir m_private; ///< the program's runtime folder and log, mode 0700
    QProcess m_program;
};

} // namespace e2e
