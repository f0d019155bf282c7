/*
 * Turns a firmware image into a list of text commands. The byte array overload wraps its data in a
 * buffer and passes it to the device overload, which reads a chunk, updates one reused header and
 * appends both as a command. Every failure throws, so a caller gets the full list or none.
 */
#include "utils/firmware_chunker.h"

#include "model/upgrade_header_model.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"

#include <QBuffer>
#include <QIODevice>
#include <QRandomGenerator>

#include <limits>

QStringList FirmwareChunker::buildUpgradeCommands(const QByteArray &file, quint32 uid)
{
    QBuffer buffer;
    buffer.setData(file); // shares the bytes, copies nothing
    if (!buffer.open(QIODevice::ReadOnly))
        throw HiError(buffer.errorString());
    return buildUpgradeCommands(buffer, file.size(), uid);
}

QStringList FirmwareChunker::buildUpgradeCommands(QIODevice &device, qint64 size, quint32 uid)
{
    // Has to come before the casts to quint32 below, which would silently cut a larger size or
    // offset.
    if (size < 0 || quint64(size) > std::numeric_limits<quint32>::max())
        throw HiError(QStringLiteral("firmware file of %1 bytes is larger than an upload can describe").arg(size));
    UpgradeHeaderModel header(quint32(size), uid);
    QStringList commands;
    // Rounds up, so a short last chunk is counted: 2601 bytes give 3900 / 1300 = 3 commands.
    commands.reserve(qsizetype((size + kChunkSize - 1) / kChunkSize));
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    quint32 sequence = 1;
    for (qint64 offset = 0; offset < size; offset += kChunkSize) {
        const qint64 wanted = qMin<qint64>(kChunkSize, size - offset);
        qint64 got = 0;
        // One read may deliver fewer bytes than asked for, so it repeats until the chunk is full.
        while (got < wanted) {
            const qint64 n = device.read(chunk.data() + got, wanted - got);
            if (n < 0)
                throw HiError(device.errorString());
            if (n == 0 && !device.waitForReadyRead(0))
                throw HiError(QStringLiteral("firmware file ended at %1 of %2 bytes").arg(offset + got).arg(size));
            got += n;
        }
        header.setOffset(quint32(offset));
        header.setPayloadLen(quint16(wanted));
        ++sequence;
        header.setCmdId(quint16(sequence & 0xffff));
        // Only the wanted bytes are encoded, since a short last chunk leaves old data behind it in
        // the reused buffer. toHex() makes its own copy before the next round overwrites the
        // chunk.
        const QByteArray hex = QByteArray::fromRawData(chunk.constData(), qsizetype(wanted)).toHex();
        commands << HiConstant::upgradeCommand(header.toHex(), QString::fromLatin1(hex));
    }
    char extra = 0;
    if (device.read(&extra, 1) == 1)
        throw HiError(QStringLiteral("firmware file grew beyond %1 bytes while it was read").arg(size));
    return commands;
}

quint32 FirmwareChunker::drawUid()
{
    return QRandomGenerator::global()->generate();
}
