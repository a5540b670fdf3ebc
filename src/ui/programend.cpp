/*
 * Every way out of the program ends the same way: leaveProgram deletes the result file, then runs
 * the installed end handler or exits the event loop with code 0. Signals reach it through a socket
 * pair. The handler writes a byte into one end, and a notifier on the other end reads it inside
 * the event loop and calls leaveProgram there.
 */
#include "programend.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "resultfilelocation.h"

namespace ui {

namespace {

std::function<void()> &endHandler()
{
    // Empty until setProgramEndHandler fills it; while it is empty, leaveProgram exits the event
    // loop itself.
    static std::function<void()> handler;
    return handler;
}

/// The two ends of the pipe from the signal handler to the event loop.
std::array<int, 2> g_signalPipe{-1, -1};

extern "C" void onEndSignal(int)
{
    // Only async-signal-safe calls here; a full pipe already holds a pending end.
    const char byte = 1;
    // End 0 is set non-blocking, so writing into a full buffer fails at once instead of hanging
    // inside the handler.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

void deleteResultFile()
{
    std::error_code ignored;
    std::filesystem::remove(dialogs::resultFileLocation(), ignored);
}

void leaveProgram()
{
    deleteResultFile();
    if (endHandler()) {
        endHandler()();
    } else {
        QCoreApplication::exit(0);
    }
}

void leaveProgramOnSignals()
{
    // A second call, or a failed socketpair, installs nothing and leaves the signals with their
    // default actions.
    if (g_signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe.data()) != 0) {
        return;
    }
    ::fcntl(g_signalPipe[0], F_SETFL, O_NONBLOCK);
    auto *notifier =
        new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], bytes, sizeof bytes);
        leaveProgram();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void setProgramEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

} // namespace ui
