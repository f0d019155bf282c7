/*
 * Loads one firmware file off the UI thread and sends the commands made from it to many miners at
 * once. uploadUpgrade turns away files by size, then lets _prepare run on a pool thread, and
 * _applyPrepared takes the outcome back on this object's thread. m_generation ties the two ends
 * together, so an outcome that has been overtaken is dropped. doUpgrade needs the stored command
 * list, splits the rows into shards and gives them to the BatchRunner. Messages from the workers
 * come back through _upgradeBegin and _parseUpgradeResult, which both write m_upgradeResultMap.
 */
#include "engine/firmware_upload.h"

#include "engine/batch_commands.h"
#include "engine/batch_result.h"
#include "engine/batch_runner.h"
#include "engine/batch_workers.h"
#include "utils/firmware_chunker.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

// Carries the outcome from the pool thread to the owner's thread. Failures travel as text because
// _prepare catches its exceptions instead of letting them cross into the future.
struct FirmwareUpload::Prepared {
    QStringList commands;
    QString error; // not empty when the file could not be read or cut
};

FirmwareUpload::FirmwareUpload(BatchRunner *runner, QObject *parent) : QObject(parent), m_runner(runner) {}

// kExtension is lower case, so the suffix is lowered before comparing: "a.b.KFW" passes, while a
// bare "kfw" has no dot and fails.
bool FirmwareUpload::isUpgradeFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).toLower() == kExtension;
}

// A missing file is not too large: it passes here, fails to open in _prepare and is reported by
// uploadFinished(false). The limit itself is allowed, so exactly 268435456 bytes are accepted.
bool FirmwareUpload::isTooLarge(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() > kMaxFileSize;
}

// isFile() keeps a directory, which may report size 0, from being called an empty file.
bool FirmwareUpload::isEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.size() == 0;
}

bool FirmwareUpload::dragUploadFile(const QString &path, const QString &name)
{
    try {
        if (!isUpgradeFileName(name)) {
            emit alert(QStringLiteral("错误"), QStringLiteral("升级文件类型有误"));
            return false;
        }
        return uploadUpgrade(path, name);
    } catch (const std::exception &e) {
        // Covers only what happens before uploadUpgrade returns. Errors from the background read
        // arrive through Prepared::error instead.
        Logger::log(QStringLiteral("拖拽上传文件出现异常: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Static and run on a pool thread, so it touches no member and emits nothing; everything it finds
// out goes into the returned value.
FirmwareUpload::Prepared FirmwareUpload::_prepare(const QString &path)
{
    Prepared prepared;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw HiError(file.errorString());
        // Checked again on the open file: it may have been replaced since it was chosen.
        const qint64 size = file.size();
        if (size == 0)
            throw HiError(QStringLiteral("the file is empty"));
        if (size > kMaxFileSize)
            throw HiError(
                QStringLiteral("file of %1 bytes is larger than the limit of %2 bytes").arg(size).arg(kMaxFileSize));
        prepared.commands = FirmwareChunker::buildUpgradeCommands(file, size, FirmwareChunker::drawUid());
    } catch (const std::exception &e) {
        prepared.error = QString::fromUtf8(e.what());
    }
    return prepared;
}

bool FirmwareUpload::uploadUpgrade(const QString &path, const QString &name)
{
    // Both refusals come before any state changes, which is why the file loaded earlier survives
    // them.
    if (isTooLarge(path)) {
        Logger::log(QStringLiteral("升级文件过大, 拒绝读取: ") + path + QStringLiteral(", size : ") +
                    QString::number(QFileInfo(path).size()));
        emit alert(QStringLiteral("错误"), QStringLiteral("升级文件过大"));
        return false;
    }
    if (isEmptyFile(path)) {
        Logger::log(QStringLiteral("升级文件为空, 拒绝读取: ") + path);
        emit alert(QStringLiteral("错误"), QStringLiteral("升级文件为空"));
        return false;
    }
    // Each accepted load takes a new number. If file A gets 1 and file B is chosen before A is
    // done, the counter stands at 2 and A's outcome, still carrying 1, is ignored.
    const quint64 generation = ++m_generation;
    // With the list empty, doUpgrade returns nullptr until the new file is ready, so old commands
    // cannot be sent during a load.
    m_upgradeCommandList.clear();
    m_loading = true;
    emit uploadChanged();
    auto *watcher = new QFutureWatcher<Prepared>(this);
    // Connected before setFuture so that a very quick read cannot finish unnoticed. With this as
    // context and parent, the handler does not run once the object is gone.
    connect(watcher, &QFutureWatcher<Prepared>::finished, this, [this, watcher, generation, path, name] {
        // Deletion waits for the event loop, so result() on the next line still has a live
        // watcher.
        watcher->deleteLater();
        _applyPrepared(generation, path, name, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&FirmwareUpload::_prepare, path));
    return true;
}

void FirmwareUpload::_applyPrepared(quint64 generation, const QString &path, const QString &name,
                                    const Prepared &prepared)
{
    // Must come before m_loading is touched: the flag may by now belong to a newer load. An
    // outdated outcome emits no signal either.
    if (generation != m_generation)
        return; // a later file (or its removal) replaced this one
    m_loading = false;
    if (!prepared.error.isEmpty()) {
        Logger::log(QStringLiteral("解析文件失败: ") + prepared.error);
        emit uploadChanged();
        emit uploadFinished(false);
        return;
    }
    Logger::log(QStringLiteral("文件读取完毕: file path : ") + path + QStringLiteral(", file name : ") + name);
    m_upgradeFileName = name;
    m_upgradeCommandList = prepared.commands;
    emit uploadChanged();
    emit uploadFinished(true);
}

// Keeps the results of earlier upgrades on display; clear() drops those as well.
void FirmwareUpload::removeUploadFile()
{
    Logger::log(QStringLiteral("移除上传的文件"));
    // Disowns a read still in progress. It runs to its end, but _applyPrepared then sees another
    // number and leaves the cleared state alone.
    ++m_generation;
    m_loading = false;
    m_upgradeFileName.clear();
    m_upgradeCommandList.clear();
    emit uploadChanged();
}

void FirmwareUpload::clear()
{
    ++m_generation;
    m_loading = false;
    m_upgradeFileName.clear();
    m_upgradeCommandList.clear();
    m_upgradeResultMap.clear();
    emit uploadChanged();
    emit upgradeResultMapChanged();
}

BatchRun *FirmwareUpload::doUpgrade(const QList<MachineLogModel> &rows)
{
    Logger::log(QStringLiteral("开始升级 命令长度 : %1").arg(m_upgradeCommandList.size()));
    if (m_upgradeCommandList.isEmpty() || rows.isEmpty())
        return nullptr;
    const BatchRun::Shards shards =
        BatchCommands::splitDevices(BatchCommands::devicesFromRows(rows), BatchCommands::kUpgradeThreadLimit);
    return _multiUpgradeAction(shards, BatchCommands::upgradeRunCommands(m_upgradeCommandList));
}

// The first callback given to startRun receives the reply lists, the second the notice that a
// miner is being started.
BatchRun *FirmwareUpload::_multiUpgradeAction(const BatchRun::Shards &shards, const QStringList &cmdList)
{
    if (cmdList.isEmpty()) {
        emit alert(QStringLiteral("错误"), QStringLiteral("指令为空"));
        Logger::log(QStringLiteral("错误: 指令为空 cmdList = []"));
        return nullptr;
    }
    const WorkerMultiMessageData common = m_runner->workerData({}, cmdList);
    const BatchRun::EntryFactory factory = [common](const QList<ScanIpModel> &shard) {
        // Every shard gets its own copy of the shared data with its own device list, and the entry
        // captures that copy by value, so workers do not refer back to this stack frame.
        WorkerMultiMessageData data = common;
        data.devicesList = shard;
        return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerMultiUpgrade(data, c); });
    };
    BatchRun *run = m_runner->startRun(
        shards, factory, [this](const QVariant &payload) { _parseUpgradeResult(payload.toStringList()); },
        [this](const QVariant &payload) { _upgradeBegin(payload.toString()); });
    // Without a run there is nothing to wait for, so m_upgrading stays as it was and the caller
    // gets nullptr.
    if (run) {
        m_upgrading = true;
        connect(run, &BatchRun::finished, this, [this] {
            m_upgrading = false;
            emit upgradeFinished();
        });
        // A stopped run ends without finished(); it goes away all the same.
        connect(run, &QObject::destroyed, this, [this] { m_upgrading = false; });
    }
    return run;
}

void FirmwareUpload::_upgradeBegin(const QString &deviceJson)
{
    Logger::log(QStringLiteral("升级开始: ") + deviceJson);
    const QJsonDocument doc = QJsonDocument::fromJson(deviceJson.toUtf8());
    const ScanIpModel device = ScanIpModel::fromJson(doc.object().toVariantMap());
    // The map is keyed by ip, so a notice without one has no row to mark.
    if (!device.ip)
        return;
    m_upgradeResultMap.set(*device.ip, kUpgradingNow);
    emit upgradeResultMapChanged();
}

// Replies are stored in the order received, and a later one for the same key replaces the earlier.
// The first unreadable text ends the loop: what came before it is kept, the rest of the list is
// skipped, and the change signal is sent regardless.
void FirmwareUpload::_parseUpgradeResult(const QStringList &texts)
{
    Logger::log(QStringLiteral("发送指令, 收到返回值 [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    for (const QString &text : texts) {
        const std::optional<KeyValueModel> result = BatchResult::fromText(text);
        if (!result) {
            Logger::log(QStringLiteral("解析升级返回值出现异常: ") + text);
            break;
        }
        Logger::log(QStringLiteral("解析更改后的返回值 ") + result->toString());
        m_upgradeResultMap.set(result->key, result->value.toString());
    }
    emit upgradeResultMapChanged();
}
