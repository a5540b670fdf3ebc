// kestrane-calc: the calculation of the Kestrane window on the command line, for scripting.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

#include "batch.h"
#include "calcerror.h"
#include "conditions.h"
#include "measured.h"
#include "options.h"

namespace {

/// The cause of a failed write in one line.
std::string writeFailure(int error)
{
    return std::string("cannot write the output: ") + std::strerror(error);
}

/// Standard output, every write checked.
class StandardOutput final : public cli::Output
{
public:
    void write(std::string_view text) override
    {
        if (text.empty()) {
            return;
        }
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            throw cli::OutputError(writeFailure(errno != 0 ? errno : EIO));
        }
    }

    /// Flushes and closes standard output, so that a failure of the last write is seen too.
    void close()
    {
        errno = 0;
        const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
        const int flushError = errno;
        errno = 0;
        const bool closed = std::fclose(stdout) == 0;
        if (!flushed || !closed) {
            const int error = !flushed ? flushError : errno;
            throw cli::OutputError(writeFailure(error != 0 ? error : EIO));
        }
    }
};

/// A progress line on standard error, rewritten in place; only when it is a terminal.
class TerminalProgress final : public cli::Progress
{
public:
    void update(std::size_t done, std::size_t total) override
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
        const double left =
            done == 0 ? 0 : elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        std::fprintf(stderr, "\rkestrane-calc: %zu of %zu conditions, about %.0f s left ", done,
                     total, left);
        std::fflush(stderr);
        m_shown = true;
    }

    /// Clears the line.
    void clear()
    {
        if (m_shown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            m_shown = false;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
    bool m_shown = false;
};

} // namespace

int main(int argc, char **argv)
{
    // A file that reaches the size limit fails its write (EFBIG), reported as any other write.
    std::signal(SIGXFSZ, SIG_IGN);
    const cli::ParseResult parsed = cli::parseOptions(argc, argv);
    if (!parsed.run) {
        return parsed.exitCode;
    }
    StandardOutput out;
    TerminalProgress progress;
    const bool showProgress = parsed.many && isatty(STDERR_FILENO) != 0;
    try {
        if (parsed.measured) {
            out.write(cli::runMeasured(*parsed.measured, parsed.conditions.at(0)));
        } else {
            cli::runConditions(parsed.conditions, parsed.many, out,
                               showProgress ? &progress : nullptr);
        }
        progress.clear();
        out.close();
        return 0;
    } catch (const calc::CalcError &e) {
        progress.clear();
        std::fflush(stdout);
        std::cerr << "kestrane-calc: " << e.what() << "\n";
        return 1;
    } catch (const std::exception &e) {
        progress.clear();
        std::cerr << "kestrane-calc: " << e.what() << "\n";
        return 1;
    }
}
