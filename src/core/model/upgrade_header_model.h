#pragma once

#include <QByteArray>
#include <QString>

// The 32-byte header in front of every firmware chunk. Numbers are unsigned and
// little-endian:
//   0 apiVersion(1)=2  1 headerLen(1)=30  2 cmdId(2)  4 cmd(1)=0  5 reserved1(3)=0
//   8 uid(4)  12 mmVersion(8)="YYMMDDnn"  20 fileSize(4)  24 offset(4)  28 payloadLen(2)
//   30 reserved2(2)=0
// The byte form lives in _byteData and is rewritten in place by the per-chunk setters,
// so one header serves a whole file.
class UpgradeHeaderModel final {
public:
    static constexpr int kByteLength = 32;
    static constexpr quint8 kApiVersion = 2;
    static constexpr quint8 kHeaderLen = kByteLength - 2;

    // cmdId 1, offset 0, payloadLen 0.
    UpgradeHeaderModel(quint32 fileSize, quint32 uid);

    quint8 apiVersion() const { return kApiVersion; }
    quint8 headerLen() const { return kHeaderLen; }
    quint16 cmdId() const { return _cmdId; }
    quint8 cmd() const { return 0; }
    quint32 reserved1() const { return 0; }
    quint32 uid() const { return _uid; }
    QByteArray mmVersion() const;
    quint32 fileSize() const { return _fileSize; }
    quint32 offset() const { return _offset; }
    quint16 payloadLen() const { return _payloadLen; }
    quint16 reserved2() const { return 0; }

    void setCmdId(quint16 cmdId);
    void setOffset(quint32 offset);
    void setPayloadLen(quint16 payloadLen);

    const QByteArray &byteData() const { return _byteData; }
    // The 32 bytes as 64 lower-case hex digits, no separators.
    QString toHex() const;
    // "UpgradeHeaderModel(apiVersion: 0x02, headerLen: 0x1e, cmdId: 0x0001, ...)".
    QString toString() const;

private:
    quint16 _cmdId = 1;
    quint32 _uid;
    quint32 _fileSize;
    quint32 _offset = 0;
    quint16 _payloadLen = 0;
    QByteArray _byteData;

    void _updateByteData();
    void _put(int at, quint64 value, int size);
};
