/*
 * Decides at start-up whether this process may use a profile, with a lock file as the judge and a
 * local socket as the messenger. claim() tries the lock: the winner starts listening, and a loser
 * connects to the holder, sends one request line and waits for one answer line. The holder answers
 * first and then emits raiseRequested, so its event loop must run for a later start to be served.
 * Both sides derive the socket name from the same directory.
 */
#include "app/single_instance.h"

#include "i18n/bilingual_text.h"
#include "utils/logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

SingleInstance::SingleInstance(const QString &profileDirectory, QObject *parent)
    : QObject(parent), m_directory(QDir(profileDirectory).absolutePath())
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &profileDirectory)
{
    // The path is made absolute first, so a relative and an absolute spelling of one directory
    // give the same name. Of the 40 hex digits of the hash 24 are kept, which with the 7-character
    // prefix makes 31 characters whatever the length of the path.
    const QByteArray path = QDir(profileDirectory).absolutePath().toUtf8();
    return QStringLiteral("tallow-") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(24));
}

SingleInstance::Claim SingleInstance::claim(int answerWaitMs)
{
    QDir().mkpath(m_directory);
    m_lock = std::make_unique<QLockFile>(QDir(m_directory).filePath(QString::fromLatin1(kLockFileName)));
    // A live holder's lock never goes stale, however long the program runs; a dead one's is
    // taken over at once.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 means one attempt without waiting; a held lock is answered by asking its
    // holder, not by waiting for it.
    if (m_lock->tryLock(0)) {
        _listen();
        return Claim::First;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // No lock file can be made here: the stores report their own problems, and a
        // program that can open them is not refused for the lock alone.
        Logger::log(QStringLiteral("无法创建窗口锁文件, 继续启动: ") + m_lock->fileName());
        // This path neither keeps a lock nor listens, so a later start on the profile cannot reach
        // this process.
        m_lock.reset();
        return Claim::First;
    }
    return _askHolder(answerWaitMs);
}

void SingleInstance::_listen()
{
    const QString name = serverName(m_directory);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket of that name is a dead holder's.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        Logger::log(QStringLiteral("窗口唤起通道无法监听: ") + m_server->errorString());
        // The lock stays held without a listener, so a later start is still kept off the profile
        // but gets no answer.
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::_answer);
}

void SingleInstance::_answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; without a full line nothing is consumed, and the
            // next readyRead looks again.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64).trimmed();
            if (line != kRaiseRequest) {
                socket->disconnectFromServer();
                return;
            }
            Logger::log(QStringLiteral("另一个程序在同一配置上启动, 显示窗口"));
            socket->write(QByteArray(kRaiseAnswer) + '\n');
            // The answer is pushed out before the signal, because slots connected directly run
            // inside emit and could otherwise hold it back while the asking process waits.
            socket->flush();
            emit raiseRequested();
            socket->disconnectFromServer();
        });
    }
}

SingleInstance::Claim SingleInstance::_askHolder(int answerWaitMs)
{
    qint64 pid = 0;
    QString host, application;
    // The holder's process number has to be read while the lock object still exists; the messages
    // below need it.
    m_lock->getLockInfo(&pid, &host, &application);
    m_lock.reset();
    QLocalSocket socket;
    socket.connectToServer(serverName(m_directory));
    bool shown = false;
    if (socket.waitForConnected(answerWaitMs)) {
        socket.write(QByteArray(kRaiseRequest) + '\n');
        socket.flush();
        // The buffer is checked before each wait since the answer may already be there. The loop
        // ends with a whole line, a timeout or a closed connection.
        while (!socket.canReadLine() && socket.waitForReadyRead(answerWaitMs)) {
        }
        shown = socket.canReadLine() && socket.readLine(64).trimmed() == kRaiseAnswer;
    }
    if (shown) {
        Logger::log(QStringLiteral("此配置已由进程 %1 打开, 已请其显示窗口").arg(pid));
        return Claim::Forwarded;
    }
    Logger::log(QStringLiteral("此配置已由进程 %1 打开, 但它没有应答: ").arg(pid) + socket.errorString());
    m_reason = BilingualText{QStringLiteral("Tallow is already running on this profile (process %1) but did not "
                                            "answer, so its window cannot be brought forward. Close it, or end "
                                            "process %1, then start Tallow again.\nProfile: %2"),
                             QStringLiteral("Tallow 已在此配置上运行 (进程 %1), 但没有应答, 无法显示它的窗口。"
                                            "请关闭它或结束进程 %1 后再启动 Tallow。\n配置目录: %2")}
                   .current()
                   .arg(pid)
                   .arg(QDir::toNativeSeparators(m_directory));
    return Claim::Refused;
}
