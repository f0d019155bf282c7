/*
 * Builds a binary upgrade header and keeps its bytes in step with its fields. The constructor
 * sizes the buffer, which must come first because fields are written by index, and then fills in
 * every field. After that each setter overwrites just its own bytes, so one header can be reused
 * with a new offset and length. The fields lie back to back from byte 0 to byte 31.
 */
#include "model/upgrade_header_model.h"

namespace {

constexpr char kMmVersion[] = "YYMMDDnn";

// Each position is the one before plus that field's size: UidAt 8 plus 4 bytes gives MmVersionAt
// 12. The sizes are repeated where the fields are written, so both have to change together.
enum Offset : int {
    ApiVersionAt = 0,
    HeaderLenAt = 1,
    CmdIdAt = 2,
    CmdAt = 4,
    Reserved1At = 5,
    UidAt = 8,
    MmVersionAt = 12,
    FileSizeAt = 20,
    OffsetAt = 24,
    PayloadLenAt = 28,
    Reserved2At = 30,
};

QString hexField(quint64 value, int bytes)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, bytes * 2, 16, QLatin1Char('0'));
}

} // namespace

UpgradeHeaderModel::UpgradeHeaderModel(quint32 fileSize, quint32 uid)
    : _uid(uid), _fileSize(fileSize), _byteData(kByteLength, '\0')
{
    _updateByteData();
}

QByteArray UpgradeHeaderModel::mmVersion() const
{
    return QByteArray(kMmVersion, 8);
}

void UpgradeHeaderModel::setCmdId(quint16 cmdId)
{
    _cmdId = cmdId;
    _put(CmdIdAt, cmdId, 2);
}

void UpgradeHeaderModel::setOffset(quint32 offset)
{
    _offset = offset;
    _put(OffsetAt, offset, 4);
}

void UpgradeHeaderModel::setPayloadLen(quint16 payloadLen)
{
    _payloadLen = payloadLen;
    _put(PayloadLenAt, payloadLen, 2);
}

QString UpgradeHeaderModel::toHex() const
{
    // Shows the bytes in buffer order, so a cmdId of 0x0102 appears as 0201 here but as 0x0102 in
    // toString().
    return QString::fromLatin1(_byteData.toHex());
}

QString UpgradeHeaderModel::toString() const
{
    // The first arg() call fills %1 to %9; the second takes the remaining %10 and %11 as its
    // lowest markers.
    return QStringLiteral("UpgradeHeaderModel(apiVersion: %1, headerLen: %2, cmdId: %3, cmd: %4, reserved1: %5, "
                          "uid: %6, mmVersion: %7, fileSize: %8, offset: %9, payloadLen: %10, reserved2: %11)")
        .arg(hexField(apiVersion(), 1), hexField(headerLen(), 1), hexField(_cmdId, 2), hexField(cmd(), 1),
             hexField(reserved1(), 3), hexField(_uid, 4), QString::fromLatin1(mmVersion()), hexField(_fileSize, 4),
             hexField(_offset, 4))
        .arg(hexField(_payloadLen, 2), hexField(reserved2(), 2));
}

void UpgradeHeaderModel::_updateByteData()
{
    _put(ApiVersionAt, kApiVersion, 1);
    _put(HeaderLenAt, kHeaderLen, 1);
    _put(CmdIdAt, _cmdId, 2);
    _put(CmdAt, cmd(), 1);
    _put(Reserved1At, reserved1(), 3);
    _put(UidAt, _uid, 4);
    // Eight bytes replace eight, so the buffer keeps its length and the later offsets hold.
    _byteData.replace(MmVersionAt, 8, kMmVersion, 8);
    _put(FileSizeAt, _fileSize, 4);
    _put(OffsetAt, _offset, 4);
    _put(PayloadLenAt, _payloadLen, 2);
    _put(Reserved2At, reserved2(), 2);
}

// Writes the lowest byte first: 1024 (0x400) in four bytes gives 00 04 00 00. Bits beyond size
// bytes are dropped, and at + size must not pass the end of the buffer.
void UpgradeHeaderModel::_put(int at, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        _byteData[at + i] = char((value >> (8 * i)) & 0xff);
}
