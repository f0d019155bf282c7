/*
 * Runs the system tools and calls by which the labs create, name, enter and delete network
 * namespaces. Tools run as child processes with a time limit, while enter() and leave() act on the
 * calling thread through setns. The descriptor of the home namespace is shared by all threads
 * under a mutex; the first enter() opens it and leave() goes back to it. Outside Linux, canRun()
 * and enter() fail with a reason, while leaving and deleting count as done.
 */
#include "net_lab_shell.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <atomic>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace {

constexpr int kToolTimeoutMs = 30000;

#ifdef Q_OS_LINUX
const QString kNetnsDir = QStringLiteral("/var/run/netns");

QMutex s_homeMutex;
int s_homeFd = -1; // the namespace the first thread to enter a lab came from
#endif

QString toolPath(const QString &tool)
{
    QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) // a plain user's search path often lacks the system folders
        path = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

} // namespace

QString NetLabShell::unavailableText()
{
    return QStringLiteral("network namespaces are available on Linux only");
}

bool NetLabShell::canRun(const QString &tool, QString *why)
{
#ifdef Q_OS_LINUX
    QString reason;
    if (::geteuid() != 0)
        reason = QStringLiteral("creating network namespaces needs root");
    else if (toolPath(tool).isEmpty())
        reason = QStringLiteral("the \"%1\" tool is not installed (scripts/deps installs it)").arg(tool);
    // Written on success too, which clears any older text in *why.
    if (why)
        *why = reason;
    return reason.isEmpty();
#else
    Q_UNUSED(tool);
    if (why)
        *why = unavailableText();
    return false;
#endif
}

bool NetLabShell::run(const QString &tool, const QStringList &arguments, QString *error, const QByteArray &input)
{
    const QString path = toolPath(tool);
    const QString command = tool + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the tool is not installed").arg(command);
        return false;
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted(kToolTimeoutMs)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(command, process.errorString());
        return false;
    }
    if (!input.isEmpty())
        process.write(input);
    // Gives the tool an end of file once the input is written. A tool that reads its standard
    // input to the end would otherwise wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // Gives the killed process up to a second to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        if (error)
            *error = QStringLiteral("%1: no end after %2 ms").arg(command).arg(kToolTimeoutMs);
        return false;
    }
    // Both checks are needed, since the exit code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error =
                QStringLiteral("%1: %2").arg(command, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

QString NetLabShell::uniqueTag()
{
    static std::atomic<int> labs{0};
    // The atomic step gives labs on different threads different numbers. In process 4711 the first
    // tag is "4711" and the second "4711-1".
    const int n = labs.fetch_add(1);
    QString tag = QString::number(QCoreApplication::applicationPid());
    if (n > 0)
        tag += QStringLiteral("-%1").arg(n);
    return tag;
}

QString NetLabShell::namespacePath(const QString &name)
{
#ifdef Q_OS_LINUX
    return kNetnsDir + QLatin1Char('/') + name;
#else
    return name;
#endif
}

void NetLabShell::removeStale()
{
#ifdef Q_OS_LINUX
    static const QRegularExpression labName(QStringLiteral("^tallow-(scan|farm|routed)-(\\d+)(-\\d+)?$"));
    const QStringList names = QDir(kNetnsDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = labName.match(name);
        // Group 2 is the process id, 4711 in "tallow-farm-4711-1". While that process runs its
        // /proc entry exists, so the labs of running processes, this one included, are kept.
        if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(2)))
            deleteNamespace(name);
    }
#endif
}

bool NetLabShell::deleteNamespace(const QString &name)
{
#ifdef Q_OS_LINUX
    // A missing namespace counts as deleted, so cleaning up twice does no harm.
    if (!QFileInfo::exists(namespacePath(name)))
        return true;
    QString error;
    // A namespace whose last socket is still closing can refuse once; a second try a moment
    // later finds it free.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200);
        if (run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), name}, &error))
            return true;
    }
    qWarning("network lab: %s", qPrintable(error));
    return false;
#else
    Q_UNUSED(name);
    return true;
#endif
}

bool NetLabShell::enter(const QString &name, QString *error)
{
#ifdef Q_OS_LINUX
    {
        QMutexLocker lock(&s_homeMutex);
        // Opened only once, or a thread entering a second lab would record the first lab as home.
        // thread-self names the calling thread's namespace, where /proc/self would give the main
        // thread's. O_CLOEXEC keeps the descriptor out of the tools that run() starts.
        if (s_homeFd < 0)
            s_homeFd = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    }
    const QByteArray path = QFile::encodeName(namespacePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // The message reads errno before close() runs, as close() could overwrite it.
    if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
        if (error)
            *error = QStringLiteral("cannot enter network namespace %1: %2")
                         .arg(name, QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
#else
    Q_UNUSED(name);
    if (error)
        *error = unavailableText();
    return false;
#endif
}

bool NetLabShell::leave()
{
#ifdef Q_OS_LINUX
    QMutexLocker lock(&s_homeMutex);
    // Without a recorded home no thread has entered a lab, so there is nothing to undo. Otherwise
    // the caller goes to the one home of the process, whichever thread recorded it.
    return s_homeFd < 0 || ::setns(s_homeFd, CLONE_NEWNET) == 0;
#else
    return true;
#endif
}
