// The firmware file reader: any file the operator picks is cut into upload commands, each
// a 32-byte header and up to 1300 bytes of the file, all as hex.
//
// The headers are read back here the way a miner reads them: every header must describe
// its chunk (sequence, offset, length, file size, upload id), and the chunks in order must
// give back the file byte for byte. A device that holds fewer or more bytes than it was
// said to must be refused, never cut into headers that lie.
#include "fuzz_check.h"
#include "utils/firmware_chunker.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"

#include <QBuffer>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

quint64 littleEndian(const QByteArray &bytes, int at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

void checkCommands(const QStringList &commands, const QByteArray &file, quint32 uid)
{
    const QString prefix = HiConstant::CMD_UPGRADE_PREFIX;
    FuzzCheck::require(commands.size() == (file.size() + FirmwareChunker::kChunkSize - 1) / FirmwareChunker::kChunkSize,
                       "chunk count");
    QByteArray joined;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const QString &command = commands.at(i);
        FuzzCheck::require(command.startsWith(prefix) && command.size() >= prefix.size() + 64, "command shape",
                           command);
        const QByteArray header = QByteArray::fromHex(command.mid(prefix.size(), 64).toLatin1());
        const QByteArray payload = QByteArray::fromHex(command.mid(prefix.size() + 64).toLatin1());
        FuzzCheck::require(header.size() == 32, "header length");
        FuzzCheck::require(quint8(header.at(0)) == 2 && quint8(header.at(1)) == 30, "header version and length");
        FuzzCheck::require(littleEndian(header, 2, 2) == quint64((i + 2) & 0xffff), "sequence number");
        FuzzCheck::require(littleEndian(header, 8, 4) == uid, "upload id");
        FuzzCheck::require(littleEndian(header, 20, 4) == quint64(file.size()), "file size");
        FuzzCheck::require(littleEndian(header, 24, 4) == quint64(i * FirmwareChunker::kChunkSize), "chunk offset");
        FuzzCheck::require(littleEndian(header, 28, 2) == quint64(payload.size()), "payload length");
        FuzzCheck::require(payload.size() > 0 && payload.size() <= FirmwareChunker::kChunkSize, "payload size");
        joined += payload;
    }
    FuzzCheck::require(joined == file, "chunks do not give back the file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const quint32 uid = input.ConsumeIntegral<quint32>();
    const int lie = input.ConsumeIntegralInRange(-2, 2); // bytes the device is said to hold beyond its own
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray file(rest.data(), qsizetype(rest.size()));

    checkCommands(FirmwareChunker::buildUpgradeCommands(file, uid), file, uid);

    QBuffer device;
    device.setData(file);
    device.open(QIODevice::ReadOnly);
    const qint64 said = qint64(file.size()) + lie;
    try {
        const QStringList commands = FirmwareChunker::buildUpgradeCommands(device, said, uid);
        FuzzCheck::require(lie == 0, "a device of another size than said was cut into commands");
        checkCommands(commands, file, uid);
    } catch (const HiError &) {
        FuzzCheck::require(lie != 0, "a device of the said size was refused");
    }
    return 0;
}
