#pragma once

#include <QString>
#include <QStringList>

// The program's one diagnostic channel: every line goes to the console and is
// appended to log_file1.txt in the log directory: the profile's directory once the program
// has chosen its profile (HiProfile), the working directory before that and in programs
// that open no profile. Safe from any thread; never throws, even when the file cannot be
// written.
//
// Every text is made safe before it goes anywhere: the secrets of the current settings
// (passwords a miner may echo back in a reply) are masked in every form a reply can carry
// them (as typed, JSON-escaped, escaped by the miner API with "\", and both), control
// characters are written as escapes ("\n", "\x1b"), so no value can start a line of its
// own, and a text longer than maxTextBytes is cut there with a note of how many bytes were
// left out. The log files are readable and writable by their owner only.
//
// The file is rotated by size: once it reaches the limit it becomes name.1 (name.1 becomes
// name.2, and so on; the oldest beyond the number kept is deleted) and a new file starts.
class Logger final {
public:
    static constexpr qsizetype maxTextBytes = 2048;
    static constexpr qint64 defaultMaxBytes = 20 * 1024 * 1024;
    static constexpr int defaultKeptFiles = 5;
    // Bounds applied to the configured values: a limit below one full line would rotate at
    // every line; more files than this is a typing error.
    static constexpr qint64 minMaxBytes = 16 * 1024;
    static constexpr int maxKeptFiles = 100;

    static void log(const QString &message);
    static void writeLogToFile(const QString &timeStamp, const QString &message);

    // "[" + stamp + "] " + message, without the line feed.
    static QString formatLine(const QString &timeStamp, const QString &message);
    static QString currentTimeStamp();
    static QString logFilePath();
    static constexpr const char *kFileName = "log_file1.txt";
    // The directory of the log file from now on; empty: the working directory. A file in the
    // directory left is kept as it is.
    static void setDirectory(const QString &directory);

    // The texts to mask from now on (the empty text is ignored). Called when the settings
    // change, so that masking a line only looks for a ready-made set.
    static void setSecrets(const QStringList &secrets);
    // Rotation limits from now on, clamped to the bounds above (0 files kept: the full file is
    // simply started afresh).
    static void setRotation(qint64 maxBytes, int keptFiles);

    // The text as it is written: secrets masked, control characters escaped, cut at maxTextBytes.
    static QString safeText(const QString &message);

private:
    // Appends a line already made safe, rotating the file when it has reached the limit.
    static void appendLine(const QString &timeStamp, const QString &text);
};
