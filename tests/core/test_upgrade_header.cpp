/*
 * Pins the header bytes against literal hex, then checks that a file cut into upload commands
 * carries the right header and payload in each. Qt Test fills a table from a slot ending in _data
 * and runs the slot of the same name once per row. The command test builds its expected headers
 * with the model class itself, so it proves the cutting but not the layout; the literal strings in
 * the other tests cover that.
 */
#include "model/upgrade_header_model.h"
#include "utils/firmware_chunker.h"

#include <QTest>

// The byte layout of the firmware chunk header and the cutting of a file into
// upload commands.
class TestUpgradeHeader : public QObject {
    Q_OBJECT

    static QByteArray patternFile(qsizetype size)
    {
        QByteArray data(size, Qt::Uninitialized);
        // The factor 7 is odd, so the bytes repeat only after 256. 1300 is no multiple of 256, so
        // the second chunk starts with 0x8f where the first starts with 0x03, and a cut at the
        // wrong place shows.
        for (qsizetype i = 0; i < size; ++i)
            data[i] = char((i * 7 + 3) & 0xff);
        return data;
    }

private slots:
    void headerHex_data()
    {
        QTest::addColumn<quint32>("offset");
        QTest::addColumn<quint16>("payloadLen");
        QTest::addColumn<quint16>("cmdId");
        QTest::addColumn<QString>("hex");
        // Numbers are little-endian: the file size 2600 is 0x0a28 and reads 280a0000, the length
        // 1300 is 0x0514 and reads 1405. The quint16 casts are needed because Qt Test rejects a
        // value whose type differs from its column's.
        QTest::newRow("first chunk") << 0u << quint16(1300) << quint16(2)
                                     << "021e0200000000000100000059594d4d44446e6e280a00000000000014050000";
        QTest::newRow("second chunk") << 1300u << quint16(1300) << quint16(3)
                                      << "021e0300000000000100000059594d4d44446e6e280a00001405000014050000";
        QTest::newRow("last chunk of 7") << 2593u << quint16(7) << quint16(4)
                                         << "021e0400000000000100000059594d4d44446e6e280a0000210a000007000000";
        // Neighbouring bytes differ, so a swapped byte order cannot pass: 0x01020304 must read
        // 04030201.
        QTest::newRow("high bytes") << 0x01020304u << quint16(0xbeef) << quint16(0xffff)
                                    << "021effff00000000010000005959"
                                       "4d4d44446e6e280a000004030201efbe0000";
    }
    void headerHex()
    {
        QFETCH(quint32, offset);
        QFETCH(quint16, payloadLen);
        QFETCH(quint16, cmdId);
        QFETCH(QString, hex);
        UpgradeHeaderModel header(2600, 1);
        header.setOffset(offset);
        header.setPayloadLen(payloadLen);
        header.setCmdId(cmdId);
        QCOMPARE(header.byteData().size(), 32);
        QCOMPARE(header.toHex(), hex);
        QCOMPARE(header.offset(), offset);
        QCOMPARE(header.payloadLen(), payloadLen);
        QCOMPARE(header.cmdId(), cmdId);
    }

    void freshHeader()
    {
        const UpgradeHeaderModel header(0x11223344u, 0xa1b2c3d4u);
        QCOMPARE(header.toHex(), QStringLiteral("021e010000000000d4c3b2a159594d4d44446e6e44332211000000000000"
                                                "0000"));
        // The text shows values in normal digit order, so uid reads 0xa1b2c3d4 here but d4c3b2a1
        // in the hex.
        QCOMPARE(header.toString(),
                 QStringLiteral("UpgradeHeaderModel(apiVersion: 0x02, headerLen: 0x1e, cmdId: 0x0001, cmd: 0x00, "
                                "reserved1: 0x000000, uid: 0xa1b2c3d4, mmVersion: YYMMDDnn, fileSize: 0x11223344, "
                                "offset: 0x00000000, payloadLen: 0x0000, reserved2: 0x0000)"));
    }

    void chunkCommands_data()
    {
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<QList<qsizetype>>("chunkSizes");
        QTest::newRow("empty file") << qsizetype(0) << QList<qsizetype>{};
        QTest::newRow("one byte") << qsizetype(1) << QList<qsizetype>{1};
        QTest::newRow("exactly one chunk") << qsizetype(1300) << QList<qsizetype>{1300};
        QTest::newRow("one byte over") << qsizetype(1301) << QList<qsizetype>{1300, 1};
        QTest::newRow("two full chunks") << qsizetype(2600) << QList<qsizetype>{1300, 1300};
        QTest::newRow("short last chunk") << qsizetype(2607) << QList<qsizetype>{1300, 1300, 7};
    }
    void chunkCommands()
    {
        QFETCH(qsizetype, fileSize);
        QFETCH(QList<qsizetype>, chunkSizes);
        const QByteArray file = patternFile(fileSize);
        const quint32 uid = 0x0badf00d;
        const QStringList commands = FirmwareChunker::buildUpgradeCommands(file, uid);
        // A mismatch returns from the test here, so chunkSizes.at(i) below stays in range.
        QCOMPARE(commands.size(), chunkSizes.size());

        const QString prefix = QStringLiteral("ascset|0,upgrade,");
        qsizetype offset = 0;
        for (int i = 0; i < commands.size(); ++i) {
            const QString &command = commands.at(i);
            QVERIFY(command.startsWith(prefix));
            // Header and payload take two hex digits per byte: a 7-byte chunk gives 17 + 64 + 14 =
            // 95 characters.
            QCOMPARE(command.size(), prefix.size() + 64 + 2 * chunkSizes.at(i));

            UpgradeHeaderModel expected(quint32(fileSize), uid);
            expected.setOffset(quint32(offset));
            expected.setPayloadLen(quint16(chunkSizes.at(i)));
            // Command ids start at 2 for the first chunk; a fresh header holds 1.
            expected.setCmdId(quint16(i + 2));
            QCOMPARE(command.mid(prefix.size(), 64), expected.toHex());
            QCOMPARE(command.mid(prefix.size() + 64), QString::fromLatin1(file.mid(offset, chunkSizes.at(i)).toHex()));
            offset += chunkSizes.at(i);
        }
        // offset has summed the row's own sizes, so a row that does not add up to its fileSize
        // fails here.
        QCOMPARE(offset, fileSize);
    }

    void firstCommandsOfTheReferenceFile()
    {
        const QStringList commands = FirmwareChunker::buildUpgradeCommands(QByteArray(2600, '\xab'), 1);
        QCOMPARE(commands.size(), 2);
        QVERIFY(commands.at(0).startsWith(
            QStringLiteral("ascset|0,upgrade,021e0200000000000100000059594d4d44446e6e280a00000000000014050000abab")));
        QVERIFY(commands.at(1).startsWith(
            QStringLiteral("ascset|0,upgrade,021e0300000000000100000059594d4d44446e6e280a00001405000014050000abab")));
    }
};

QTEST_GUILESS_MAIN(TestUpgradeHeader)
#include "test_upgrade_header.moc"
