/*
 * Holds the schedules and, in a second list keyed by schedule id, the CronScheduler of each.
 * _load() and addSchedule() both go through _registerScheduler(), which creates and checks the
 * scheduler. When an expression matches, the job finds the schedule by id and passes it to the
 * handler through _doExecCronJob(). The clock has to be set before schedulers are created, as each
 * one receives it at construction.
 */
#include "service/schedule_store.h"

#include "service/place_service.h"
#include "service/stored_list.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <algorithm>

ScheduleStore::ScheduleStore(PlaceService *places) : QObject(places), m_places(places) {}

ScheduleStore::~ScheduleStore()
{
    // The schedulers are children of this object, so Qt deletes them only after the members are
    // gone. Closing them here happens while the list their jobs read still exists.
    for (const KeyValueModel &kv : std::as_const(m_scheduleCronList)) {
        if (auto *scheduler = qobject_cast<CronScheduler *>(kv.value.value<QObject *>()))
            scheduler->close();
    }
}

void ScheduleStore::setCronClock(std::shared_ptr<CronClock> clock)
{
    m_cronClock = std::move(clock);
}

void ScheduleStore::setCronJobHandler(CronJobHandler handler)
{
    // Read from the member when a job fires, so unlike the clock, a handler set later also reaches
    // schedulers that already exist.
    m_cronJobHandler = std::move(handler);
}

void ScheduleStore::_load()
{
    const QList<ScheduleModel> schedules = StoredList::read<ScheduleModel>(HiCache::scheduleSettingKey);
    if (schedules.isEmpty())
        return;
    m_scheduleList.append(schedules);
    Logger::log(QStringLiteral("调度器配置数据: ") + StoredList::jsonText(m_scheduleList));
    emit scheduleListChanged();

    Logger::log(QStringLiteral("[PlaceService] - scheduleList 不为空"));
    // Disabled schedules get a scheduler too: enabling one later needs nothing more.
    for (const ScheduleModel &schedule : std::as_const(m_scheduleList))
        _registerScheduler(schedule);
}

void ScheduleStore::_save()
{
    // The whole list is rewritten each time, so callers change m_scheduleList first and save
    // afterwards.
    HiCache::getInstance()->setString(HiCache::scheduleSettingKey, StoredList::jsonText(m_scheduleList));
    emit scheduleListChanged();
}

QList<ScheduleModel> ScheduleStore::getScheduleListByPlaceId(const QString &placeId) const
{
    QList<ScheduleModel> out;
    for (const ScheduleModel &s : m_scheduleList) {
        if (s.placeId == placeId)
            out.append(s);
    }
    return out;
}

QList<ScheduleModel> ScheduleStore::currPlaceScheduleList() const
{
    return getScheduleListByPlaceId(m_places->currentPlaceId());
}

void ScheduleStore::_registerScheduler(const ScheduleModel &schedule)
{
    if (!schedule.scheduleCode)
        throw HiError(QStringLiteral("the schedule %1 has no scheduleCode").arg(schedule.id.value_or(QString())));
    // The job outlives this call and the schedule reference with it, so it captures the id and the
    // fallback by value.
    const std::optional<QString> id = schedule.id;
    // The job looks the schedule up when it fires, so enabling or disabling it later counts;
    // the copy serves a schedule that is no longer in the list.
    auto job = [this, id, fallback = schedule](CronScheduler::Finished finished) {
        const auto it = std::find_if(m_scheduleList.cbegin(), m_scheduleList.cend(),
                                     [&id](const ScheduleModel &s) { return s.id == id; });
        _doExecCronJob(it != m_scheduleList.cend() ? *it : fallback, std::move(finished));
    };
    auto *scheduler = new CronScheduler(*schedule.scheduleCode, std::move(job), this, m_cronClock);
    // Checked before the append below, so a rejected scheduler is in no list and can be deleted on
    // the spot.
    if (!scheduler->isValid()) {
        const QString error = scheduler->errorString();
        delete scheduler;
        throw HiError(QStringLiteral("invalid cron expression \"%1\": %2").arg(*schedule.scheduleCode, error));
    }
    // A schedule without an id is filed under the empty key, and delSchedule() maps a missing id
    // the same way to find it. The pointer is stored as QObject*, which is why readers cast it
    // back.
    m_scheduleCronList.append(KeyValueModel{id.value_or(QString()), QVariant::fromValue<QObject *>(scheduler)});
}

void ScheduleStore::_doExecCronJob(const ScheduleModel &schedule, CronScheduler::Finished finished)
{
    // With no handler the run is reported as over at once; otherwise the scheduler would go on
    // holding back this schedule's later runs.
    if (m_cronJobHandler)
        m_cronJobHandler(schedule, std::move(finished));
    else
        finished();
}

CronScheduler *ScheduleStore::schedulerFor(const QString &scheduleId) const
{
    for (const KeyValueModel &kv : m_scheduleCronList) {
        if (kv.key == scheduleId)
            return qobject_cast<CronScheduler *>(kv.value.value<QObject *>());
    }
    return nullptr;
}

void ScheduleStore::addSchedule(const ScheduleModel &schedule)
{
    try {
        // A schedule without a count of at least one miner can never do anything: stored, it
        // would fire for ever without effect, so it is refused like an unreadable code.
        if (!schedule.count || *schedule.count < 1)
            throw HiError(
                QStringLiteral("the schedule %1 has no count of at least 1").arg(schedule.id.value_or(QString())));
        // Registration comes first because it can throw: a refused schedule then reaches neither
        // the list nor the store.
        _registerScheduler(schedule);
        m_scheduleList.append(schedule);
        _save();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[PlaceService] - addSchedule - 添加调度器失败: ") + QString::fromUtf8(e.what()));
    }
}

void ScheduleStore::delSchedule(const ScheduleModel &schedule)
{
    try {
        // The schedule leaves the list and the store before its scheduler is looked up, so the
        // removal stands even when none is found and the throw below is logged.
        StoredList::removeById(m_scheduleList, schedule.id);
        _save();

        const QString id = schedule.id.value_or(QString());
        const auto it = std::find_if(m_scheduleCronList.begin(), m_scheduleCronList.end(),
                                     [&id](const KeyValueModel &kv) { return kv.key == id; });
        if (it == m_scheduleCronList.end())
            throw HiError(QStringLiteral("No element: no scheduler for the schedule \"%1\"").arg(id));
        auto *scheduler = qobject_cast<CronScheduler *>(it->value.value<QObject *>());
        const QString expression = scheduler ? scheduler->expression() : QString();
        if (scheduler) {
            scheduler->close();
            // Deletion waits for the event loop, so a job of this very scheduler may call
            // delSchedule() without the object vanishing beneath it.
            scheduler->deleteLater();
        }
        m_scheduleCronList.erase(it);
        Logger::log(
            QStringLiteral("kv = KeyValueModel{key: %1, value: CronScheduler{expression: %2}}").arg(id, expression) +
            QStringLiteral(" _scheduleList.length = ") + QString::number(m_scheduleList.size()) +
            QStringLiteral(" scheduleCronList.length = ") + QString::number(m_scheduleCronList.size()));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[PlaceService] - delSchedule - 删除调度器失败: ") + QString::fromUtf8(e.what()));
    }
}

void ScheduleStore::enableSchedule(const QString &scheduleId, bool flag)
{
    // The loop has no early exit, so each entry with this id is changed. An unknown id changes
    // nothing, yet the list is still stored and announced.
    for (ScheduleModel &s : m_scheduleList) {
        if (s.id == scheduleId)
            s.enable = flag;
    }
    _save();
}
