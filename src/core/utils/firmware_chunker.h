#pragma once

#include <QByteArray>
#include <QStringList>

class QIODevice;

// Cuts a firmware file into upload commands, one "ascset|0,upgrade,<header><chunk>"
// per chunk of at most kChunkSize bytes, in file order. The first chunk carries
// cmdId 2, the next 3 and so on (low 16 bits); every header holds the same uid and
// file size.
class FirmwareChunker final {
public:
    static constexpr qsizetype kChunkSize = 1300;

    // An empty file gives no command. Throws HiError for a file too large for the
    // header's 32-bit size field.
    static QStringList buildUpgradeCommands(const QByteArray &file, quint32 uid);

    // The same from an open device holding exactly `size` bytes, read one chunk at a time:
    // only the commands are kept, never a second copy of the file. Throws HiError when the
    // device cannot be read, ends before `size` bytes or holds more (a file that changed
    // while it was read would give headers that lie about it).
    static QStringList buildUpgradeCommands(QIODevice &device, qint64 size, quint32 uid);

    // A fresh upload id: uniformly random over 0..4294967295, drawn once per loaded file.
    static quint32 drawUid();
};
