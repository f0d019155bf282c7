#pragma once

#include <QString>

// The program's one diagnostic channel: every line goes to the console and is
// appended to ./log_file1.txt in the working directory. Safe from any thread;
// never throws, even when the file cannot be written.
class Logger final {
public:
    static void log(const QString &message);
    static void writeLogToFile(const QString &timeStamp, const QString &message);

    // "[" + stamp + "] " + message, without the line feed.
    static QString formatLine(const QString &timeStamp, const QString &message);
    static QString currentTimeStamp();
    static QString logFilePath();
};
