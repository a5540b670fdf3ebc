/*
 * Runs the program for an end-to-end test. start checks both temporary folders, copies the data
 * files into the working folder when the launch asks for them, starts the X server, builds the
 * driver on its display, and only then launches the program with that display, the private folder
 * as runtime and cache home, and its merged output logged in the private folder. x() and
 * saveScreen need start to have reached the driver's creation. The destructor kills a program
 * still running and waits for it.
 */
#include "programsession.h"

#include <csignal>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace e2e {

namespace {

/// Copies the data files the program reads from its working folder: the two attenuation
/// tables and every material file.
bool copyDataFiles(const QString &to, QString &failure)
{
    // The name filters take only files ending in .dat, .ele or .mix, straight in the data folder,
    // no subfolders.
    const QDir data(QStringLiteral(KESTRANE_DATA_DIR));
    const QStringList names = data.entryList(
        {QStringLiteral("*.dat"), QStringLiteral("*.ele"), QStringLiteral("*.mix")}, QDir::Files);
    // Both tables are checked before any copy, so a data folder lacking either fails with nothing
    // copied.
    if (!names.contains(QStringLiteral("MUs02.dat")) ||
        !names.contains(QStringLiteral("MUs05.dat"))) {
        failure = QStringLiteral("the attenuation tables are missing in ") + data.path();
        return false;
    }
    for (const QString &name : names) {
        // QFile::copy refuses to overwrite, so a name already present in the working folder also
        // fails here.
        if (!QFile::copy(data.filePath(name), to + QLatin1Char('/') + name)) {
            failure = QStringLiteral("cannot copy ") + data.filePath(name);
            return false;
        }
    }
    return true;
}

} // namespace

ProgramSession::~ProgramSession()
{
    if (m_program.state() != QProcess::NotRunning) {
        // The wait is bounded at 5000 ms so a program ignoring the kill cannot hang the test's
        // teardown.
        m_program.kill();
        m_program.waitForFinished(5000);
    }
}

bool ProgramSession::start(QString &failure)
{
    if (!m_work.isValid() || !m_private.isValid()) {
        failure = QStringLiteral("no temporary folders");
        return false;
    }
    // The copy runs before the server starts; when it fails, start returns without starting the
    // server.
    if ((m_launch.withDataFiles && !copyDataFiles(m_work.path(), failure)) ||
        !m_server.start(failure)) {
        return false;
    }
    m_driver = std::make_unique<XDriver>(m_server.display());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_private.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       m_private.filePath(QStringLiteral("cache")));
    // Sanitizer builds: leaks of system libraries that only a real display brings in are not
    // the program's (tests/e2e/lsan.supp).
    const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    // An existing LSAN_OPTIONS value keeps its options: "detect_leaks=1" becomes
    // "detect_leaks=1:suppressions=…:print_suppressions=0".
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       (leakOptions.isEmpty() ? QString() : leakOptions + QLatin1Char(':')) +
                           QStringLiteral("suppressions=" KESTRANE_SOURCE_DIR
                                          "/tests/e2e/lsan.supp:print_suppressions=0"));
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(m_work.path());
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    // programLog reads this same file, so both must name the same path.
    m_program.setStandardOutputFile(m_private.filePath(QStringLiteral("kestrane.log")));
    m_program.start(m_launch.program, {});
    // This waits only for the process to launch, not for any window to appear.
    if (!m_program.waitForStarted(static_cast<int>(kWaitBound.count()))) {
        failure = QStringLiteral("the program did not start: ") + m_program.errorString();
        return false;
    }
    return true;
}

QString ProgramSession::file(const QString &name) const
{
    return m_work.filePath(name);
}

QString ProgramSession::cacheFolder() const
{
    return m_private.filePath(QStringLiteral("cache/kestrane"));
}

bool ProgramSession::waitForEnd(QString &failure)
{
    // A program that has already ended passes at once; its exit status and code stay readable.
    if (m_program.state() != QProcess::NotRunning &&
        !m_program.waitForFinished(static_cast<int>(kWaitBound.count()))) {
        failure = QStringLiteral("the program still runs %1 ms later").arg(kWaitBound.count());
        return false;
    }
    return true;
}

bool ProgramSession::sendSignal(int signal)
{
    const qint64 pid = m_program.processId();
    // The pid is asked for before the state check; a signal goes out only while the process runs
    // and has a positive pid.
    return m_program.state() == QProcess::Running && pid > 0 &&
           ::kill(static_cast<pid_t>(pid), signal) == 0;
}

QString ProgramSession::programLog() const
{
    QFile log(m_private.filePath(QStringLiteral("kestrane.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool ProgramSession::saveScreen(const QString &path)
{
    if (!m_driver) {
        return false;
    }
    const QImage screen = m_driver->grab(XWindow{QStringLiteral("root"), QRect()});
    // False also when the grab yields a null image or the image cannot be written to path.
    return !screen.isNull() && screen.save(path);
}

} // namespace e2e
