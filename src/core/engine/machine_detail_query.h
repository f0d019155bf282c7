#pragma once

#include "engine/abnormal_classifier.h"
#include "model/machine_log_model.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class MachineLogDao;

// The fresh query of the detail sheet: the scan's four requests to one miner, the new
// status row stored in place of the old one (same id), and the raw "estats" reply handed
// back. The exchanges run on a pool thread, so the window never waits for a miner;
// parsing, classification and the save run on the UI thread.
class MachineDetailQuery final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QString &rawReply)>;
    // The warning triggers to classify the fresh row by; the default takes the current
    // place's enabled triggers and every pool configuration from the PlaceService.
    using ClassifierProvider = std::function<AbnormalClassifier()>;

    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kMinerPort = 4028;

    explicit MachineDetailQuery(MachineLogDao *machineLogDao, QObject *parent = nullptr);

    void setClassifierProvider(ClassifierProvider provider);

    // Calls done on the UI thread with the raw "estats" reply, or "" when the miner did not
    // answer or the query failed (nothing is stored then). After a save, detailSaved(id)
    // comes first: reload the table page and the detail view.
    void getNewMachineDetail(const MachineLogModel &row, Done done);

signals:
    void detailSaved(qint64 id);

private:
    struct Replies {
        std::optional<QString> estats;
        std::optional<QString> version;
        std::optional<QString> pools;
        std::optional<QString> ip;
    };

    static Replies _ask(const QString &ip);
    QString _store(const MachineLogModel &row, const Replies &replies);
    static void _applyIpItem(MachineLogModel &record, const QString &reply);

    MachineLogDao *m_machineLogDao;
    ClassifierProvider m_classifierProvider;
};
