/*
 * Exercises the path of a firmware file from disk to the miners: FirmwareUpload checks name and
 * size, reads the file in the background, keeps the prepared commands and sends them through a
 * BatchRunner to simulated miners. Loading and upgrading both report by signal, so tests create
 * their spies before starting the work and wait for the signal before looking at results. A new
 * load has to finish before doUpgrade() has commands to send. The chunker is also tested by itself
 * on an in-memory device.
 */
#include "batch_test_rows.h"
#include "settings_sandbox.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/firmware_upload.h"
#include "miner_farm.h"
#include "utils/firmware_chunker.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <exception>
#include <memory>

namespace {

// The fixed seed makes the bytes repeatable: the same size gives the same content in every run, so
// a failure can be reproduced.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

} // namespace

class TestFirmwareUpload : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    std::unique_ptr<BatchRunner> m_runner;

    // Returns the full path inside the sandbox, or an empty string when the file cannot be opened
    // or is written only in part.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_box->path() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    // Runs once before the first test, as the limit belongs to the whole process and the simulated
    // farms need open sockets.
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        m_runner = std::make_unique<BatchRunner>();
        m_runner->setThreadDelayProvider([] { return 0.0; });
        // Offers more threads than an upgrade may use, so the worker count of 3 checked further
        // down comes from the upgrade's own cap and not from this setting.
        m_runner->setThreadCountProvider([] { return 8; });
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(), so the runner is gone before the sandbox it
        // worked in.
        m_runner.reset();
        m_box.reset();
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("kfw") << QStringLiteral("fw.kfw") << true;
        QTest::newRow("upper case") << QStringLiteral("fw.KFW") << true;
        QTest::newRow("two dots") << QStringLiteral("miner.v2.kfw") << true;
        QTest::newRow("other extension") << QStringLiteral("fw.bin") << false;
        QTest::newRow("extension in the name only") << QStringLiteral("kfw.bin") << false;
        QTest::newRow("no dot") << QStringLiteral("kfw") << false;
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(FirmwareUpload::isUpgradeFileName(name), accepted);
        FirmwareUpload upload(m_runner.get());
        QSignalSpy alert(&upload, &FirmwareUpload::alert);
        QSignalSpy finished(&upload, &FirmwareUpload::uploadFinished);
        // The file on disk is called "any" in every row. Acceptance therefore depends on the name
        // handed over next to the path, not on the path itself.
        const QString path = writeFile(QStringLiteral("any"), QByteArray("12345"));
        QCOMPARE(upload.dragUploadFile(path, name), accepted);
        if (accepted) {
            // A true result from dragUploadFile() means only that loading has begun; commands and
            // file name may be read after the signal.
            QVERIFY(finished.wait(10000));
            QCOMPARE(upload.upgradeCommandList().size(), 1);
            QCOMPARE(upload.upgradeFileName(), name);
        } else {
            // A refused name is reported through alert before the call returns, so there is
            // nothing to wait for. The text is the signal's second argument.
            QCOMPARE(alert.count(), 1);
            QCOMPARE(alert.first().at(1).toString(), QStringLiteral("升级文件类型有误"));
            QVERIFY(upload.upgradeCommandList().isEmpty());
        }
    }

    void unreadableAndEmptyFiles()
    {
        FirmwareUpload upload(m_runner.get());
        QSignalSpy finished(&upload, &FirmwareUpload::uploadFinished);
        // A missing file is not judged by the return value here: the failure arrives with
        // uploadFinished, whose first argument is then false.
        upload.uploadUpgrade(m_box->path() + QStringLiteral("/missing.kfw"), QStringLiteral("missing.kfw"));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.takeFirst().at(0).toBool(), false);
        QVERIFY(upload.upgradeFileName().isEmpty());

        // An empty file holds no firmware: refused at once (wrongSizedFileIsRefusedUnread).
        QVERIFY(
            !upload.uploadUpgrade(writeFile(QStringLiteral("empty.kfw"), QByteArray()), QStringLiteral("empty.kfw")));
        // Waits for a signal that must not come. An immediate refusal starts no load, so there is
        // no completion to report either.
        QVERIFY(!finished.wait(200));
        QVERIFY(upload.upgradeFileName().isEmpty());
        QVERIFY(upload.upgradeCommandList().isEmpty());
        // Without prepared commands doUpgrade() starts no run and returns null, even though a row
        // is selected.
        QVERIFY(!upload.doUpgrade(selectedRows({QStringLiteral("127.55.11.1")})));
    }

    // A file picked by mistake (a disk image, an empty file) is refused with its reason before
    // a byte of it is read, and the firmware loaded before stays ready.
    void wrongSizedFileIsRefusedUnread_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("reason");
        // One MiB above the limit. Building the size from kMaxFileSize keeps the row over the
        // limit if that constant changes, though the row's name would then be out of date.
        QTest::newRow("257 MiB") << FirmwareUpload::kMaxFileSize + 1024 * 1024 << QStringLiteral("升级文件过大");
        QTest::newRow("0 bytes") << qint64(0) << QStringLiteral("升级文件为空");
    }
    void wrongSizedFileIsRefusedUnread()
    {
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        FirmwareUpload upload(m_runner.get());
        QSignalSpy finished(&upload, &FirmwareUpload::uploadFinished);
        QSignalSpy alert(&upload, &FirmwareUpload::alert);
        QVERIFY(upload.uploadUpgrade(writeFile(QStringLiteral("fw.kfw"), randomBytes(2000)), QStringLiteral("fw.kfw")));
        QVERIFY(finished.wait(10000));
        // Snapshot of a good load, 2000 bytes cut into two commands. It is compared again after
        // the refusal to show that the earlier firmware was not replaced.
        const QStringList before = upload.upgradeCommandList();
        QCOMPARE(before.size(), 2);

        const QString path = m_box->path() + QStringLiteral("/disk.kfw");
        {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(size)); // no blocks written
        }
        // The data rows hold one size over the limit and one of zero, so size > 0 picks out
        // exactly the oversized one. The empty file is refused for a different reason.
        QCOMPARE(FirmwareUpload::isTooLarge(path), size > 0);
        QVERIFY(!upload.dragUploadFile(path, QStringLiteral("disk.kfw")));
        QCOMPARE(alert.count(), 1);
        QCOMPARE(alert.first().at(1).toString(), reason);
        QVERIFY(!upload.isLoading());
        QCOMPARE(upload.upgradeFileName(), QStringLiteral("fw.kfw"));
        QCOMPARE(upload.upgradeCommandList(), before);
        // Runs the event loop for a moment, so a load started by mistake could still deliver its
        // signal. The count of 1 is the first, successful load.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        QVERIFY(QFile::remove(path));
    }

    // The commands are cut from the file as it is read; a file whose length is not the one
    // announced in every header (it changed under us) gives no command at all.
    void deviceMustHoldExactlyTheAnnouncedSize_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("accepted");
        // The device holds 2601 bytes in all three rows. 2700 announces 99 bytes too many and 2600
        // leaves a single byte unread, which must be refused just the same.
        QTest::newRow("exact") << qint64(2601) << true;
        QTest::newRow("shorter than announced") << qint64(2700) << false;
        QTest::newRow("longer than announced") << qint64(2600) << false;
    }
    void deviceMustHoldExactlyTheAnnouncedSize()
    {
        QFETCH(qint64, announced);
        QFETCH(bool, accepted);
        const QByteArray bytes = randomBytes(2601);
        QBuffer device;
        device.setData(bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        try {
            const QStringList commands = FirmwareChunker::buildUpgradeCommands(device, announced, 9);
            // Reached when nothing was thrown, so a row that should be refused fails here. The
            // catch block checks the opposite case.
            QVERIFY(accepted);
            // The overload reading from a device and the one taking the bytes must cut the same
            // commands, otherwise the two ways of preparing firmware would drift apart.
            QCOMPARE(commands, FirmwareChunker::buildUpgradeCommands(bytes, 9));
            QCOMPARE(commands.size(), 3);
        } catch (const std::exception &) {
            QVERIFY(!accepted);
        }
    }

    void upgradeReassemblesTheFileAndSkipsRebootOnRejection()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.11.1-4"));
        MinerBehavior rejecting;
        // This miner takes the chunks but refuses the last one, which separates "everything
        // arrived" from "firmware accepted".
        rejecting.rejectLastFirmwareChunk = true;
        farm.addMiners(QStringLiteral("127.55.11.5"), rejecting);
        farm.start();
        // Two full chunks and a rest of 400 bytes give three commands, so the short last chunk is
        // covered too.
        const QByteArray firmware = randomBytes(2 * FirmwareChunker::kChunkSize + 400);

        FirmwareUpload upload(m_runner.get());
        QSignalSpy loaded(&upload, &FirmwareUpload::uploadFinished);
        upload.uploadUpgrade(writeFile(QStringLiteral("fw.kfw"), firmware), QStringLiteral("fw.kfw"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(upload.upgradeCommandList().size(), 3);

        // Each miner's first entry is "Upgrading now...".
        QHash<QString, QString> firstValue;
        // The map is overwritten as a miner progresses, so the first value per address is caught
        // as it appears. The connection has to exist before doUpgrade(), or the opening entries
        // could be missed.
        connect(&upload, &FirmwareUpload::upgradeResultMapChanged, this, [&] {
            for (const KeyValueModel &e : upload.upgradeResultMap().entries()) {
                if (!firstValue.contains(e.key))
                    firstValue.insert(e.key, e.value.toString());
            }
        });
        QSignalSpy done(&upload, &FirmwareUpload::upgradeFinished);
        const QStringList ips = farm.minerAddresses();
        BatchRun *run = upload.doUpgrade(selectedRows(ips));
        QVERIFY(run);
        QCOMPARE(run->workerCount(), 3); // never more than three at once: 2, 2 and 1 miners
        QVERIFY(done.wait(30000));

        QCOMPARE(firstValue.size(), 5);
        for (const QString &value : std::as_const(firstValue))
            QCOMPARE(value, QStringLiteral("Upgrading now..."));
        for (const QString &ip : ips.mid(0, 4)) {
            const MinerState state = farm.state(ip);
            // The miner's reassembled bytes are compared with the source, which proves content and
            // order of the chunks and not just their number.
            QCOMPARE(state.firmware, firmware);
            QVERIFY(state.firmwareAccepted);
            QCOMPARE(state.firmwareChunks, 3);
            QCOMPARE(state.rebootCount, 1);
            QVERIFY(upload.upgradeResultMap().value(ip).contains(QStringLiteral("success")));
        }
        const MinerState rejected = farm.state(QStringLiteral("127.55.11.5"));
        // The transfer was complete and was still turned down. A reboot is sent only after
        // acceptance, hence the two checks below: no reboot happened and no reboot command was
        // received.
        QVERIFY(rejected.firmwareComplete && !rejected.firmwareAccepted);
        QCOMPARE(rejected.rebootCount, 0);
        QCOMPARE(rejected.count(QStringLiteral("ascset|0,reboot,1")), 0);
        QVERIFY(upload.upgradeResultMap().value(QStringLiteral("127.55.11.5")).contains(QStringLiteral("failed")));

        // The prepared commands stay for a second run.
        QCOMPARE(upload.upgradeCommandList().size(), 3);
        // Finishing an upgrade keeps the commands; removing the file explicitly is what clears
        // them together with the name.
        upload.removeUploadFile();
        QVERIFY(upload.upgradeCommandList().isEmpty() && upload.upgradeFileName().isEmpty());
    }

    void unansweredChunkStopsTheMiner()
    {
        MinerFarm farm;
        MinerBehavior late;
        late.answerOnAttempt = 5; // the first chunk's three attempts, then the rest would answer
        farm.addMiners(QStringLiteral("127.55.11.20"), late);
        farm.start();
        FirmwareUpload upload(m_runner.get());
        QSignalSpy loaded(&upload, &FirmwareUpload::uploadFinished);
        // Long enough to need a second chunk, so sending on after the unanswered first one would
        // show in the count below.
        upload.uploadUpgrade(writeFile(QStringLiteral("fw.kfw"), randomBytes(1500)), QStringLiteral("fw.kfw"));
        QVERIFY(loaded.wait(10000));
        QSignalSpy done(&upload, &FirmwareUpload::upgradeFinished);
        QVERIFY(upload.doUpgrade(selectedRows({QStringLiteral("127.55.11.20")})));
        QVERIFY(done.wait(30000));
        const MinerState state = farm.state(QStringLiteral("127.55.11.20"));
        // Three attempts at the first chunk and then nothing more. Had the run gone on to the
        // second chunk, its attempts would be the fourth and fifth commands, and the count would
        // exceed 3.
        QCOMPARE(state.count(QStringLiteral("ascset|0,upgrade")), 3);
        QCOMPARE(state.count(QStringLiteral("ascset|0,reboot,1")), 0);
        QCOMPARE(upload.upgradeResultMap().value(QStringLiteral("127.55.11.20")), QStringLiteral("未响应"));
    }
};

QTEST_GUILESS_MAIN(TestFirmwareUpload)
#include "test_firmware_upload.moc"
