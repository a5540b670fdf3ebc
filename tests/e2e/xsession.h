#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace e2e {

/// How long one wait for a window, a picture or a process may take before it counts as failed.
inline constexpr std::chrono::milliseconds kWaitBound{20000};

/// A private X server: Xvfb with one screen of 24-bit colour (1280 x 1024 unless set) on a display
/// number it picks itself (-displayfd), so that parallel runs never collide. Stopped when
/// destroyed: SIGTERM to its own pid, SIGKILL if it has not ended within a few seconds.
class XServer final
{
public:
    explicit XServer(QSize screen = QSize(1280, 1024))
        : m_screen(screen)
    {}

    ~XServer();

    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    /// Starts the server and waits (bounded) until it accepts connections. On failure returns
    /// false and leaves the reason, with the server's own messages, in `failure`.
    bool start(QString &failure);

    /// The display name, such as ":3"; empty before a successful start.
    QString display() const { return m_display; }

private:
    QString log() const;

    QSize m_screen;
    QTemporaryDir m_logDir;
    QProcess m_process;
    QString m_display;
};

/// A top-level window: its X id and its client area in screen pixels (no window manager runs,
/// so the window is its client area).
struct XWindow
{
    QString id;
    QRect geometry;
};

/// Real input on one X display through xdotool (pointer moves, clicks, keys, typed text, input
/// focus) and window contents through ImageMagick's import. Windows are found by their exact
/// title among the mapped (viewable) ones. Every call is bounded in time; a failure returns
/// false or nothing and leaves the reason in `lastError()`.
class XDriver final
{
public:
    explicit XDriver(QString display);

    /// Waits until exactly one shown window has `title`.
    std::optional<XWindow> waitForWindow(const QString &title,
                                         std::chrono::milliseconds bound = kWaitBound);
    /// Waits until no shown window has `title`.
    bool waitUntilGone(const QString &title, std::chrono::milliseconds bound = kWaitBound);
    /// True when a shown window has `title` now.
    bool isShown(const QString &title);
    /// Titles of all shown windows (for failure reports).
    QStringList shownTitles();

    /// Moves the pointer to a screen point (waiting until it is there).
    bool moveTo(QPoint screen);
    /// Moves the pointer to a screen point and clicks the left button there.
    bool click(QPoint screen);
    /// Moves the pointer to a screen point and turns the wheel `notches` steps towards the user
    /// (content moves up).
    bool wheelDown(QPoint screen, int notches);
    /// Gives the keyboard focus to a window (waiting until it has it).
    bool focus(const XWindow &window);
    /// Presses and releases a key or chord in xdotool's names ("Return", "ctrl+a").
    bool key(const QString &keys);
    /// Types text, character by character, into the window that has the focus.
    bool type(const QString &text);

    /// The window's contents as shown on the screen now; a null image on failure.
    QImage grab(const XWindow &window);
    /// Grabs the window until `accept` holds for the picture; returns that picture, or nothing
    /// when the bound passed first (the last picture stays in `lastGrab()`).
    std::optional<QImage> waitForPicture(const XWindow &window,
                                         const std::function<bool(const QImage &)> &accept,
                                         std::chrono::milliseconds bound = kWaitBound);

    QImage lastGrab() const { return m_lastGrab; }

    QString lastError() const { return m_lastError; }

private:
    bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    QStringList shownWithTitle(const QString &title);
    std::optional<QRect> geometryOf(const QString &id);

    QString m_display;
    QString m_lastError;
    QImage m_lastGrab;
};

/// True when `program` can be found on the PATH.
bool hasProgram(const QString &program);

} // namespace e2e
