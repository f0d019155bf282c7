#pragma once

#include "engine/batch_run.h"
#include "engine/ordered_result_map.h"
#include "model/machine_log_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BatchRunner;

// The firmware upgrade: one loaded file cut into upload commands of at most 1300 bytes
// each, sent with a final reboot to every selected miner, at most three miners at a time.
// upgradeResultMap shows per miner "Upgrading now..." and then the reply to its last
// chunk or a result marker.
//
// Reading and cutting a file runs on a pool thread (a firmware file is megabytes), so the
// window stays responsive; uploadFinished() reports the end.
class FirmwareUpload final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kExtension{"kfw"};
    static constexpr QLatin1StringView kUpgradingNow{"Upgrading now..."};
    // No miner firmware comes near this; a bigger file is a wrong pick (a disk image, a
    // video) whose upload commands alone would take several times its size in memory.
    static constexpr qint64 kMaxFileSize = qint64(256) * 1024 * 1024;

    explicit FirmwareUpload(BatchRunner *runner, QObject *parent = nullptr);

    // The part of the name after its last "." is "kfw", in any case.
    static bool isUpgradeFileName(const QString &name);

    // A file larger than kMaxFileSize (what the file system tells before anything is read).
    static bool isTooLarge(const QString &path);
    // A file of 0 bytes: nothing in it to upload.
    static bool isEmptyFile(const QString &path);

    // A dropped file: a name without the "kfw" extension is refused with the alert
    // "升级文件类型有误"; otherwise as uploadUpgrade. False when refused.
    bool dragUploadFile(const QString &path, const QString &name);
    // A file larger than kMaxFileSize is refused with the alert "升级文件过大", an empty one
    // with "升级文件为空", and the file loaded before stays; false then, and no
    // uploadFinished() follows. Otherwise forgets the prepared commands at once, then reads
    // and cuts the file in the background, one chunk at a time (a file found empty by then
    // fails). Any other file content is accepted.
    bool uploadUpgrade(const QString &path, const QString &name);
    void removeUploadFile();
    bool isLoading() const { return m_loading; }
    // An upgrade run is in progress (from doUpgrade until its end), whoever started it.
    bool isUpgrading() const { return m_upgrading; }

    // The prepared commands and a reboot to every row's miner, in at most three shards.
    // nullptr when no file is prepared or no row is selected.
    BatchRun *doUpgrade(const QList<MachineLogModel> &rows);
    BatchRun *_multiUpgradeAction(const BatchRun::Shards &shards, const QStringList &cmdList);
    void _upgradeBegin(const QString &deviceJson);
    void _parseUpgradeResult(const QStringList &texts);

    const QString &upgradeFileName() const { return m_upgradeFileName; }
    const QStringList &upgradeCommandList() const { return m_upgradeCommandList; }
    const OrderedResultMap &upgradeResultMap() const { return m_upgradeResultMap; }
    // Forgets the file, the commands and the results (the sheet was closed).
    void clear();

signals:
    void uploadChanged(); // upgradeFileName or upgradeCommandList changed
    void uploadFinished(bool ok);
    void upgradeResultMapChanged();
    void upgradeFinished();
    void alert(const QString &title, const QString &message);

private:
    struct Prepared;
    static Prepared _prepare(const QString &path);
    void _applyPrepared(quint64 generation, const QString &path, const QString &name, const Prepared &prepared);

    BatchRunner *m_runner;
    QString m_upgradeFileName;
    QStringList m_upgradeCommandList;
    OrderedResultMap m_upgradeResultMap;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_upgrading = false;
};
