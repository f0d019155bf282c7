#include "utils/firmware_chunker.h"

#include "model/upgrade_header_model.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"

#include <QRandomGenerator>

#include <limits>

QStringList FirmwareChunker::buildUpgradeCommands(const QByteArray &file, quint32 uid)
{
    if (quint64(file.size()) > std::numeric_limits<quint32>::max())
        throw HiError(
            QStringLiteral("firmware file of %1 bytes is larger than an upload can describe").arg(file.size()));
    UpgradeHeaderModel header(quint32(file.size()), uid);
    QStringList commands;
    commands.reserve((file.size() + kChunkSize - 1) / kChunkSize);
    quint32 sequence = 1;
    for (qsizetype offset = 0; offset < file.size(); offset += kChunkSize) {
        const QByteArray chunk =
            QByteArray::fromRawData(file.constData() + offset, qMin(kChunkSize, file.size() - offset));
        header.setOffset(quint32(offset));
        header.setPayloadLen(quint16(chunk.size()));
        ++sequence;
        header.setCmdId(quint16(sequence & 0xffff));
        commands << HiConstant::upgradeCommand(header.toHex(), QString::fromLatin1(chunk.toHex()));
    }
    return commands;
}

quint32 FirmwareChunker::drawUid()
{
    return QRandomGenerator::global()->generate();
}
