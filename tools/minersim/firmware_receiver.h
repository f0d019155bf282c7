#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QString>

// Reassembles a firmware file from upload chunks. A chunk is the text after
// "ascset|0,upgrade,": 64 hex digits of a 32-byte little-endian header, then the payload
// bytes as hex digits. A new upload id starts a new file; chunks sent twice (a client
// retrying) are harmless.
class FirmwareReceiver final {
public:
    static constexpr quint32 maxFileSize = 256u * 1024 * 1024;
    static constexpr int headerBytes = 32;

    struct Header {
        quint8 apiVersion = 0;
        quint8 headerLen = 0;
        quint16 cmdId = 0;
        quint8 cmd = 0;
        quint32 uid = 0;
        QByteArray mmVersion;
        quint32 fileSize = 0;
        quint32 offset = 0;
        quint16 payloadLen = 0;
    };

    enum class Outcome { Invalid, Partial, Complete };
    struct Result {
        Outcome outcome = Outcome::Invalid;
        QString error; // for Invalid
        Header header;
        bool firstChunk = false; // the chunk opened a new upload
    };

    Result accept(QByteArrayView hexText);

    quint32 uid() const { return m_uid; }
    qint64 received() const { return m_received; }
    const QByteArray &file() const { return m_file; }
    bool complete() const { return m_open && m_received == qint64(m_file.size()); }

    static bool parseHeader(const QByteArray &bytes, Header *header, QString *error);

private:
    bool m_open = false;
    quint32 m_uid = 0;
    QByteArray m_file;
    QBitArray m_have;
    qint64 m_received = 0;
};
