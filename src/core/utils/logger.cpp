#include "utils/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcLogger, "Logger")

namespace {

const QString kMask = QStringLiteral("******");
// Secrets at least this long are masked wherever they appear; shorter ones ("x", "123")
// only as a whole word, or every "x" of the log would go.
constexpr qsizetype kAnywhereLength = 6;

struct Secrets {
    QStringList anywhere; // longest first, so a secret inside another is not masked first
    QStringList words;
};

struct Config {
    std::shared_ptr<const Secrets> secrets = std::make_shared<Secrets>();
    qint64 maxBytes = Logger::defaultMaxBytes;
    int keptFiles = Logger::defaultKeptFiles;
    QString directory; // empty: the working directory
};

QMutex &configMutex()
{
    static QMutex mutex;
    return mutex;
}

Config &config()
{
    static Config value;
    return value;
}

// One writer at a time: a line and the rotation it may cause are one step.
QMutex &fileMutex()
{
    static QMutex mutex;
    return mutex;
}

// The secret as it appears inside a JSON text (quotes, backslashes and control characters escaped).
QString jsonEscaped(const QString &secret)
{
    const QByteArray array = QJsonDocument(QJsonArray{secret}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4)); // ["..."]
}

// The secret as the miner API writes it inside a reply text: its separators and the escape
// character are escaped with a backslash.
QString apiEscaped(const QString &secret)
{
    QString out;
    out.reserve(secret.size() + 4);
    for (const QChar c : secret) {
        if (c == u'\\' || c == u',' || c == u'|' || c == u'=')
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// Every form a secret can take in a reply: as it is, inside a JSON text, escaped by the API,
// and escaped by the API inside a JSON text.
QStringList secretForms(const QString &secret)
{
    const QString api = apiEscaped(secret);
    return {secret, jsonEscaped(secret), api, jsonEscaped(api)};
}

bool isLineBreaking(char16_t c)
{
    // C0 and C1 controls, DEL, and the Unicode line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Control characters written as escapes: a value that carries a line feed (a file name, a
// miner's reply, a farm name) can neither start a line of its own nor move the cursor.
QString controlsEscaped(const QString &text)
{
    const auto first = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return isLineBreaking(c.unicode()); });
    if (first == text.cend())
        return text;
    QString out;
    out.reserve(text.size() + 8);
    out.append(QStringView(text).left(first - text.cbegin()));
    for (auto it = first; it != text.cend(); ++it) {
        const char16_t c = it->unicode();
        if (!isLineBreaking(c)) {
            out.append(*it);
            continue;
        }
        switch (c) {
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            out.append(c <= 0xFF ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                                 : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        }
    }
    return out;
}

bool isWordChar(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() && text.at(i).isLetterOrNumber();
}

void maskWord(QString &text, const QString &secret)
{
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(secret, from)) >= 0) {
        if (!isWordChar(text, at - 1) && !isWordChar(text, at + secret.size())) {
            text.replace(at, secret.size(), kMask);
            from = at + kMask.size();
        } else {
            from = at + 1;
        }
    }
}

QString masked(QString text, const Secrets &secrets)
{
    for (const QString &secret : secrets.anywhere) {
        if (text.contains(secret))
            text.replace(secret, kMask);
    }
    for (const QString &secret : secrets.words) {
        if (text.contains(secret))
            maskWord(text, secret);
    }
    return text;
}

QString capped(const QString &text)
{
    // A UTF-16 unit is at most three UTF-8 bytes: most lines need no conversion.
    if (text.size() * 3 <= Logger::maxTextBytes)
        return text;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= Logger::maxTextBytes)
        return text;
    qsizetype cut = Logger::maxTextBytes;
    while (cut > 0 && (uchar(utf8.at(cut)) & 0xC0) == 0x80) // never split a character
        --cut;
    return QString::fromUtf8(utf8.left(cut)) + QStringLiteral("…(省略 %1 字节)").arg(utf8.size() - cut);
}

QString rotatedName(const QString &path, int index)
{
    return path + QLatin1Char('.') + QString::number(index);
}

void rotate(const QString &path, int keptFiles)
{
    if (keptFiles <= 0) {
        QFile::remove(path);
        return;
    }
    QFile::remove(rotatedName(path, keptFiles));
    for (int i = keptFiles - 1; i >= 1; --i) {
        if (QFile::exists(rotatedName(path, i)))
            QFile::rename(rotatedName(path, i), rotatedName(path, i + 1));
    }
    QFile::rename(path, rotatedName(path, 1));
}

} // namespace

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
    QMutexLocker lock(&configMutex());
    const QString &directory = config().directory;
    const QString name = QString::fromLatin1(kFileName);
    return directory.isEmpty() ? QStringLiteral("./") + name : QDir(directory).filePath(name);
}

void Logger::setDirectory(const QString &directory)
{
    QMutexLocker lock(&configMutex());
    config().directory = directory;
}

void Logger::setSecrets(const QStringList &secrets)
{
    auto prepared = std::make_shared<Secrets>();
    for (const QString &secret : secrets) {
        for (const QString &form : secretForms(secret)) {
            if (form.isEmpty())
                continue;
            QStringList &list = form.size() >= kAnywhereLength ? prepared->anywhere : prepared->words;
            if (!list.contains(form))
                list.append(form);
        }
    }
    const auto longestFirst = [](const QString &a, const QString &b) { return a.size() > b.size(); };
    std::sort(prepared->anywhere.begin(), prepared->anywhere.end(), longestFirst);
    std::sort(prepared->words.begin(), prepared->words.end(), longestFirst);
    QMutexLocker lock(&configMutex());
    config().secrets = std::move(prepared);
}

void Logger::setRotation(qint64 maxBytes, int keptFiles)
{
    QMutexLocker lock(&configMutex());
    config().maxBytes = std::max(maxBytes, minMaxBytes);
    config().keptFiles = std::clamp(keptFiles, 0, maxKeptFiles);
}

QString Logger::safeText(const QString &message)
{
    std::shared_ptr<const Secrets> secrets;
    {
        QMutexLocker lock(&configMutex());
        secrets = config().secrets;
    }
    return capped(controlsEscaped(masked(message, *secrets)));
}

void Logger::log(const QString &message)
{
    try {
        const QString stamp = currentTimeStamp();
        const QString text = safeText(message);
        qCInfo(lcLogger).noquote() << formatLine(stamp, text);
        appendLine(stamp, text);
    } catch (...) {
        // Callers log from inside their own error handling: logging must never fail them.
    }
}

void Logger::writeLogToFile(const QString &timeStamp, const QString &message)
{
    try {
        appendLine(timeStamp, safeText(message));
    } catch (...) {
    }
}

void Logger::appendLine(const QString &timeStamp, const QString &text)
{
    try {
        const QByteArray line = (formatLine(timeStamp, text) + QLatin1Char('\n')).toUtf8();
        qint64 maxBytes = 0;
        int keptFiles = 0;
        {
            QMutexLocker lock(&configMutex());
            maxBytes = config().maxBytes;
            keptFiles = config().keptFiles;
        }
        QMutexLocker lock(&fileMutex());
        const QString path = logFilePath();
        // Rotated before the line that would take the file past the limit: no file is larger.
        if (const qint64 size = QFileInfo(path).size(); size > 0 && size + line.size() > maxBytes)
            rotate(path, keptFiles);
        // The lines may carry what a miner echoed: like the settings file, the log is the
        // owner's alone. A new file is made so; one left open to others is narrowed (permissions
        // are only ever taken away).
        constexpr QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                 QFileDevice::WriteUser | QFileDevice::ExeUser;
        QFile file(path);
        const bool existed = file.exists();
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
        if (!(existed ? file.open(mode) : file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
            return;
        if (existed) {
            if (const QFileDevice::Permissions now = file.permissions(); now & ~own)
                file.setPermissions(now & own);
        }
        // Unbuffered append: the whole line reaches the OS in one write, so nothing is lost
        // if the process dies.
        file.write(line);
    } catch (...) {
    }
}
