/*
 * Checks and decodes the hex text of upload chunks and puts their payloads together in one buffer
 * kept between calls. accept() changes the stored upload only after the text, the header (through
 * parseHeader()) and the payload length have passed. A bitmap of the bytes seen lets chunks arrive
 * in any order or more than once, and the upload is complete when the count of distinct bytes
 * reaches the file size.
 */
#include "firmware_receiver.h"

namespace {

// Reads from the highest address down, so bytes 34 12 (hex) give 0x12, then 0x1234. The caller
// keeps offset + size inside the array and size within 4.
quint32 readLe(const QByteArray &bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

bool isHexText(QByteArrayView text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

// The fields are filled in before they are judged, so a header rejected for its values still shows
// them to the caller.
bool FirmwareReceiver::parseHeader(const QByteArray &bytes, Header *h, QString *error)
{
    if (bytes.size() < headerBytes) {
        *error = QStringLiteral("header shorter than 32 bytes");
        return false;
    }
    h->apiVersion = quint8(bytes.at(0));
    h->headerLen = quint8(bytes.at(1));
    h->cmdId = quint16(readLe(bytes, 2, 2));
    h->cmd = quint8(bytes.at(4));
    h->uid = readLe(bytes, 8, 4);
    h->mmVersion = bytes.mid(12, 8);
    h->fileSize = readLe(bytes, 20, 4);
    h->offset = readLe(bytes, 24, 4);
    h->payloadLen = quint16(readLe(bytes, 28, 2));
    if (h->apiVersion != 2)
        *error = QStringLiteral("unsupported api version %1").arg(h->apiVersion);
    else if (h->headerLen != 30)
        *error = QStringLiteral("bad header length %1").arg(h->headerLen);
    else if (h->cmd != 0)
        *error = QStringLiteral("unknown upgrade command %1").arg(h->cmd);
    else if (h->fileSize == 0 || h->fileSize > maxFileSize)
        *error = QStringLiteral("bad file size %1").arg(h->fileSize);
    else if (h->payloadLen == 0)
        *error = QStringLiteral("empty chunk");
    else if (quint64(h->offset) + h->payloadLen > h->fileSize)
        *error =
            QStringLiteral("chunk at %1+%2 beyond file size %3").arg(h->offset).arg(h->payloadLen).arg(h->fileSize);
    else
        return true;
    return false;
}

FirmwareReceiver::Result FirmwareReceiver::accept(QByteArrayView hexText)
{
    Result result;
    if (hexText.size() < 2 * headerBytes || hexText.size() % 2 != 0 || !isHexText(hexText)) {
        result.error = QStringLiteral("chunk is not an even run of hex digits with a header");
        return result;
    }
    const QByteArray bytes = QByteArray::fromHex(hexText.toByteArray());
    if (!parseHeader(bytes, &result.header, &result.error))
        return result;
    const Header &h = result.header;
    const QByteArray payload = bytes.mid(headerBytes);
    if (payload.size() != h.payloadLen) {
        result.error = QStringLiteral("payload holds %1 bytes, header says %2").arg(payload.size()).arg(h.payloadLen);
        return result;
    }
    // One upload is held at a time: another uid drops the stored file, finished or not.
    if (!m_open || h.uid != m_uid) {
        m_open = true;
        m_uid = h.uid;
        m_file = QByteArray(qsizetype(h.fileSize), '\0');
        m_have = QBitArray(qsizetype(h.fileSize));
        m_received = 0;
        result.firstChunk = true;
    } else if (h.fileSize != quint32(m_file.size())) {
        result.error = QStringLiteral("file size changed within upload %1").arg(h.uid);
        return result;
    }
    // Stays inside m_file: parseHeader() bounded offset + payloadLen by fileSize, which equals the
    // buffer's size here.
    std::copy(payload.cbegin(), payload.cend(), m_file.begin() + h.offset);
    // Counts only bytes not seen before: 100 bytes at offset 0 sent twice leave m_received at 100.
    for (qsizetype i = h.offset; i < qsizetype(h.offset) + h.payloadLen; ++i) {
        if (!m_have.testBit(i)) {
            m_have.setBit(i);
            ++m_received;
        }
    }
    result.outcome = complete() ? Outcome::Complete : Outcome::Partial;
    return result;
}
