#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One window per profile. The first program on a profile holds "window.lock" in the profile
// directory and listens on a local socket named after the directory; a program started later
// on the same profile finds the lock held, asks the first one through the socket to bring its
// window forward, and ends, instead of showing a second tray icon and writing the same
// settings file as a second writer. A lock left behind by a program that has ended is taken
// over. The command line takes no part: it may run next to the window.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,     // this program holds the profile (or no lock can be made there: it goes on)
        Forwarded, // another program holds it and was asked to show its window
        Refused,   // another program holds it and did not answer (reason())
    };

    static constexpr const char *kLockFileName = "window.lock";
    // The request and its answer on the socket, one line each.
    static constexpr const char *kRaiseRequest = "raise";
    static constexpr const char *kRaiseAnswer = "shown";

    explicit SingleInstance(const QString &profileDirectory, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the profile or asks its holder; waits at most `answerWaitMs` for the holder's answer.
    Claim claim(int answerWaitMs = 5000);
    // Why the holder could not be asked, in the current language ("" unless Refused).
    QString reason() const { return m_reason; }
    // The local socket of a profile directory (a short name: socket paths are limited).
    static QString serverName(const QString &profileDirectory);

signals:
    // A later start asked for the window (the holder's side).
    void raiseRequested();

private:
    void _listen();
    void _answer();
    Claim _askHolder(int answerWaitMs);

    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_reason;
};
