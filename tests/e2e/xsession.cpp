/*
 * Runs a private Xvfb server and drives it through outside tools. XServer starts Xvfb and reads
 * back the display number it chose. XDriver runs xdotool and ImageMagick's import as child
 * processes with DISPLAY set to that name, each bounded by kWaitBound. Windows are found by a
 * title search, an exact check of each window's name, and then a geometry query; waits poll every
 * 100 ms until their deadline. Failing calls put their reason in m_lastError, replacing the one
 * before.
 */
#include "xsession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace e2e {

namespace {

/// Pause between two looks at the screen while waiting for something to appear.
constexpr unsigned long kPollMilliseconds = 100;

// Qt's waitFor calls take int milliseconds, so the chrono count is narrowed here; kWaitBound's
// 20000 stays 20000.
int milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<int>(duration.count());
}

/// `text` as a POSIX extended regular expression matching it literally.
QString literalPattern(const QString &text)
{
    // Each character that is special in POSIX extended regular expressions gets a backslash, so
    // "a.b" becomes "a\.b" and its dot no longer matches any character.
    static const QString special = QStringLiteral(".[]()*+?{}|^$\\");
    QString pattern;
    for (const QChar c : text) {
        if (special.contains(c)) {
            pattern += QLatin1Char('\\');
        }
        pattern += c;
    }
    return pattern;
}

/// The value of `name` in xdotool's --shell output ("NAME=value" lines), or -1.
int shellValue(const QByteArray &output, const QByteArray &name)
{
    for (const QByteArray &line : output.split('\n')) {
        // The '=' is part of the prefix, so asking for "X" matches "X=12" (giving 12) but not a
        // line such as "XY=5"; a value that is not a number gives -1.
        if (line.startsWith(name + '=')) {
            bool ok = false;
            const int value = line.mid(name.size() + 1).trimmed().toInt(&ok);
            return ok ? value : -1;
        }
    }
    // A missing name also gives -1; geometryOf then rejects a width or height of -1.
    return -1;
}

} // namespace

XServer::~XServer()
{
    // Nothing to stop if the server never started or has already ended.
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    // terminate sends SIGTERM; kill follows only if the process has not ended within 5 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString XServer::log() const
{
    QFile file(m_logDir.filePath(QStringLiteral("Xvfb.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool XServer::start(QString &failure)
{
    // The server's stderr is written to a file in this folder, and log() quotes it in failures, so
    // start cannot go on without it.
    if (!m_logDir.isValid()) {
        failure = QStringLiteral("no temporary folder for the X server's log");
        return false;
    }
    // Xvfb writes the display number it took to descriptor 1 once it accepts connections.
    m_process.setProgram(QStringLiteral("Xvfb"));
    // -displayfd 1 makes Xvfb pick a free display and write its number to stdout. -noreset keeps
    // the server up when its last client disconnects.
    m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                            QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                            QStringLiteral("-noreset")});
    m_process.setStandardErrorFile(m_logDir.filePath(QStringLiteral("Xvfb.log")));
    m_process.start();
    if (!m_process.waitForStarted(milliseconds(kWaitBound))) {
        failure = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
        return false;
    }
    // A single deadline covers the whole read loop, so repeated short reads cannot stretch the
    // wait past kWaitBound.
    const QDeadlineTimer deadline(kWaitBound);
    QByteArray number;
    // The number may arrive in pieces; output builds up until the newline that ends it. For
    // example, "3\n" becomes display ":3".
    while (!number.contains('\n')) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            failure = QStringLiteral("Xvfb gave no display number:\n") + log();
            return false;
        }
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        number += m_process.readAllStandardOutput();
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        failure = QStringLiteral("Xvfb wrote \"%1\" for its display number")
                      .arg(QString::fromLocal8Bit(number.trimmed()));
        return false;
    }
    m_display = QLatin1Char(':') + QString::number(display);
    return true;
}

XDriver::XDriver(QString display)
    : m_display(std::move(display))
{}

bool XDriver::run(const QString &program, const QStringList &arguments, QByteArray *output)
{
    // Each call is a fresh process that inherits the test's environment, with DISPLAY pointed at
    // the private server.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const QString command = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    // A timeout and a program that could not start both end here; kill and the second wait reap
    // the process before returning.
    if (!process.waitForFinished(milliseconds(kWaitBound))) {
        m_lastError = command + QStringLiteral(": ") + process.errorString();
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Any non-zero exit counts as a failure and quotes stderr; an xdotool search that finds
    // nothing fails this way.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_lastError = QStringLiteral("%1: exit code %2: %3")
                          .arg(command)
                          .arg(process.exitCode())
                          .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    // stdout is read only after a clean exit; on failure `output` is left untouched.
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    return true;
}

QStringList XDriver::shownWithTitle(const QString &title)
{
    QByteArray ids;
    // xdotool search ends with exit code 1 when no window matches: none shown.
    if (!run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
              QLatin1Char('^') + literalPattern(title) + QLatin1Char('$')},
             &ids)) {
        return QStringList();
    }
    QStringList found;
    for (const QByteArray &id : ids.split('\n')) {
        if (id.trimmed().isEmpty()) {
            continue;
        }
        QByteArray name;
        // A window may go away between the search and this look; it is not shown then.
        if (run(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowname"), QString::fromLatin1(id.trimmed())}, &name) &&
            QString::fromUtf8(name.chopped(name.endsWith('\n') ? 1 : 0)) == title) {
            found.append(QString::fromLatin1(id.trimmed()));
        }
    }
    return found;
}

std::optional<QRect> XDriver::geometryOf(const QString &id)
{
    QByteArray shell;
    if (!run(QStringLiteral("xdotool"),
             {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &shell)) {
        return std::nullopt;
    }
    // A missing field gives -1, so an incomplete reply fails the width and height check below.
    const QRect geometry(shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
                         shellValue(shell, "HEIGHT"));
    if (geometry.width() <= 0 || geometry.height() <= 0) {
        m_lastError =
            QStringLiteral("no geometry for window %1: %2").arg(id, QString::fromLocal8Bit(shell));
        return std::nullopt;
    }
    return geometry;
}

std::optional<XWindow> XDriver::waitForWindow(const QString &title, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    qsizetype lastCount = 0;
    for (;;) {
        const QStringList ids = shownWithTitle(title);
        lastCount = ids.size();
        // Exactly one match is needed. None means not yet; two or more is ambiguous. Both cases,
        // like a failed geometry query, keep polling.
        if (ids.size() == 1) {
            if (const std::optional<QRect> geometry = geometryOf(ids.front())) {
                return XWindow{ids.front(), *geometry};
            }
        }
        // The deadline is checked after each look, so even a zero bound looks at least once.
        if (deadline.hasExpired()) {
            break;
        }
        QThread::msleep(kPollMilliseconds);
    }
    // This message replaces any error left by geometryOf or the searches.
    m_lastError = QStringLiteral("after %1 ms, %2 shown windows are titled \"%3\"; shown: %4")
                      .arg(bound.count())
                      .arg(lastCount)
                      .arg(title, shownTitles().join(QStringLiteral(" | ")));
    return std::nullopt;
}

bool XDriver::waitUntilGone(const QString &title, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    // isShown is false when the search fails for any reason, not only when nothing matches; either
    // way the window counts as gone.
    while (isShown(title)) {
        if (deadline.hasExpired()) {
            m_lastError = QStringLiteral("the window \"%1\" is still shown after %2 ms")
                              .arg(title)
                              .arg(bound.count());
            return false;
        }
        QThread::msleep(kPollMilliseconds);
    }
    return true;
}

bool XDriver::isShown(const QString &title)
{
    return !shownWithTitle(title).isEmpty();
}

QStringList XDriver::shownTitles()
{
    QByteArray ids;
    QStringList titles;
    // "." matches every window whose title has at least one character, so untitled windows are
    // left out of the report.
    if (!run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
              QStringLiteral(".")},
             &ids)) {
        return titles;
    }
    for (const QByteArray &id : ids.split('\n')) {
        QByteArray name;
        if (!id.trimmed().isEmpty() &&
            run(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowname"), QString::fromLatin1(id.trimmed())}, &name)) {
            // Quotes make leading spaces visible in reports, as in the start window's "
            // Kestrane".
            titles.append(QLatin1Char('"') +
                          QString::fromUtf8(name.chopped(name.endsWith('\n') ? 1 : 0)) +
                          QLatin1Char('"'));
        }
    }
    return titles;
}

bool XDriver::moveTo(QPoint screen)
{
    // --sync returns only once the pointer has reached the point.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                QString::number(screen.y())});
}

bool XDriver::click(QPoint screen)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool XDriver::wheelDown(QPoint screen, int notches)
{
    // In X, button 5 is one wheel notch down; --repeat presses it `notches` times at the same
    // point.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                QString::number(notches), QStringLiteral("5")});
}

bool XDriver::focus(const XWindow &window)
{
    // --sync waits until the window actually has the focus.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.id});
}

bool XDriver::key(const QString &keys)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

bool XDriver::type(const QString &text)
{
    // A 30 ms delay between characters.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

QImage XDriver::grab(const XWindow &window)
{
    QByteArray png;
    // "png:-" makes import write a PNG to stdout. A failed run has already set m_lastError.
    if (!run(QStringLiteral("import"),
             {QStringLiteral("-window"), window.id, QStringLiteral("png:-")}, &png)) {
        return {};
    }
    QImage picture = QImage::fromData(png, "PNG");
    // The run succeeded but its output did not decode as a PNG, so the reason is recorded here.
    if (picture.isNull()) {
        m_lastError = QStringLiteral("import gave no PNG picture of window %1").arg(window.id);
    }
    return picture;
}

std::optional<QImage> XDriver::waitForPicture(const XWindow &window,
                                              const std::function<bool(const QImage &)> &accept,
                                              std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    for (;;) {
        // Every attempt replaces m_lastGrab, even with a null image, so after a timeout lastGrab()
        // holds the final attempt.
        m_lastGrab = grab(window);
        if (!m_lastGrab.isNull() && accept(m_lastGrab)) {
            return m_lastGrab;
        }
        if (deadline.hasExpired()) {
            m_lastError = QStringLiteral("window %1 did not show what was awaited within %2 ms")
                              .arg(window.id)
                              .arg(bound.count());
            return std::nullopt;
        }
        QThread::msleep(kPollMilliseconds);
    }
}

bool hasProgram(const QString &program)
{
    // findExecutable returns an empty string when the program is not on the PATH.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace e2e
