#include "utils/logger.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogger, "Logger")

QString Logger::currentTimeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Logger::formatLine(const QString &timeStamp, const QString &message)
{
    return QLatin1Char('[') + timeStamp + QStringLiteral("] ") + message;
}

QString Logger::logFilePath()
{
    return QStringLiteral("./log_file1.txt");
}

void Logger::log(const QString &message)
{
    try {
        const QString stamp = currentTimeStamp();
        qCInfo(lcLogger).noquote() << formatLine(stamp, message);
        writeLogToFile(stamp, message);
    } catch (...) {
        // Callers log from inside their own error handling: logging must never fail them.
    }
}

void Logger::writeLogToFile(const QString &timeStamp, const QString &message)
{
    try {
        const QByteArray line = (formatLine(timeStamp, message) + QLatin1Char('\n')).toUtf8();
        // Unbuffered append: the whole line reaches the OS in one write, so lines of
        // different threads never interleave and nothing is lost if the process dies.
        QFile file(logFilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        file.write(line);
        file.close();
    } catch (...) {
    }
}
