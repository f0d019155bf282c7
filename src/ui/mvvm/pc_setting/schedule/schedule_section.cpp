// The schedules of a place (sleep or wake a number of miners at a time of day on chosen week
// days) and the thread delay of the batch operations.

#include "mvvm/pc_setting/schedule/schedule_section.h"

#include "db/machine_log_dao.h"
#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <QDateTime>

#include <algorithm>
#include <exception>

namespace {

using C = PcSettingController;

// Looks the id up in the service's schedule list to learn how an add or delete ended, since the
// callers below get no result from those calls. A missing id gives false, so a schedule without
// one never counts as saved.
bool isStored(const PlaceService *places, const std::optional<QString> &id)
{
    const QList<ScheduleModel> &list = places->schedules()->scheduleList();
    return id && std::any_of(list.cbegin(), list.cend(), [&id](const ScheduleModel &s) { return s.id == id; });
}

} // namespace

// The clock is a replaceable function so that the freshness check can run against a fixed time; by
// default it reads the system clock. The controller is also the QObject parent and deletes this
// object.
ScheduleSection::ScheduleSection(PcSettingController *controller)
    : QObject(controller), m_controller(controller), m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

PlaceService *ScheduleSection::placeService() const
{
    return m_controller->placeService();
}

void ScheduleSection::openScheduleSheet()
{
    // A schedule acts on the status rows of the latest scan: without the auto-scan loop
    // keeping them fresh it would put the wrong miners to sleep.
    if (!placeService()->scanSettings()->enableScanLoop()) {
        Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("请确保已开启自动扫描功能")));
        return;
    }
    // A false answer covers more than old data: a missing dao, a failed query and an empty table
    // end here too, which is why the message asks for a new scan.
    if (!isTimeDifferenceWithinRange()) {
        Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("请重新扫描之后在尝试设置")));
        return;
    }
    emit m_controller->sheetRequested(C::kScheduleSheet);
}

// One row is enough to judge the whole scan: if the oldest update lies within the interval, every
// newer one does too. Whatever keeps the age from being read, such as a missing dao or an
// exception, counts as not fresh, so the sheet stays closed.
bool ScheduleSection::isTimeDifferenceWithinRange() const
{
    MachineLogDao *dao = m_controller->machineLogDao();
    if (!dao)
        return false;
    const qint64 now = m_now();
    const qint64 interval = placeService()->scanSettings()->autoScanSelectedValue();
    std::optional<MachineLogModel> oldest;
    try {
        // The dao reads the current place's rows, whichever place the page shows.
        oldest = dao->selectOneByTime();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("查询最远一条时间的数据出现异常 - ") + errorText(e));
        return false;
    }
    // No row at all fails the check, whereas a row that carries no update time passes it.
    if (!oldest)
        return false;
    if (!oldest->updateAt)
        return true;
    const qint64 updateAt = *oldest->updateAt;
    // An update time ahead of the clock would make the difference below negative and pass as
    // fresh, so it is turned down first.
    if (updateAt > now)
        return false;
    // The interval is in minutes, the times in milliseconds. With an interval of 5 the limit is
    // 300000: an age of exactly 300000 still passes, 300001 does not.
    return now - updateAt <= interval * 60000;
}

// Saves in three steps: add to the service, look the id up again, then either refresh and close
// the sheet or report the failure. Refusals and exceptions both leave the sheet open with its
// entries.
void ScheduleSection::scheduleCheckAndSave(const ScheduleModel &schedule)
{
    Logger::log(QStringLiteral("[PcSettingController] - scheduleCheckAndSave收到数据 model = =") + schedule.toString());
    PlaceService *places = placeService();
    // Stops only when there is neither a temporary place nor a current one; either of them is
    // enough to go on.
    if (m_controller->tempPlaceId().isEmpty() && !places->currentPlace()) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("请先选择一个场地")));
        return;
    }
    Loading::show();
    try {
        Logger::log(QStringLiteral("添加调度器: ") + schedule.toString());
        // The service refuses (and logs) a schedule it cannot run; the sheet stays open then
        // so the operator can correct it instead of being told it was saved.
        places->schedules()->addSchedule(schedule);
        if (isStored(places, schedule.id)) {
            // The list is replaced before the update, so that views redrawn by it already find the
            // new schedule.
            m_controller->m_tempScheduleList =
                places->schedules()->getScheduleListByPlaceId(schedule.placeId.value_or(QString()));
            m_controller->update({C::kScheduleSetting});
            resetScheduleSheetPage();
            Loading::success();
        } else {
            Loading::error(Tr::t(QStringLiteral("调度器保存失败")));
        }
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("scheduleCheckAndSave 添加调度器出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("调度器保存失败")));
    }
    // Reached after success, refusal and exception alike, because the catch block falls through;
    // an early return inside the try would leave the loading display up.
    Loading::dismiss();
}

void ScheduleSection::doEnableSchedule(const ScheduleModel &schedule, bool flag)
{
    if (!schedule.id)
        return;
    Logger::log(QStringLiteral("点击了是否启用调度器的开关: ") + *schedule.id + QStringLiteral(" value : [") +
                (flag ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("]"));
    try {
        placeService()->schedules()->enableSchedule(*schedule.id, flag);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("doEnableSchedule - 修改调度器状态出现异常 ") + errorText(e));
    }
    // Also runs after an exception: the clicked switch has to go back to the state the service
    // really holds.
    _reloadTempScheduleList();
    m_controller->update({C::kScheduleSetting});
}

void ScheduleSection::doDelSchedule(const ScheduleModel &schedule)
{
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认删除")), Tr::t(QStringLiteral("确认删除调度器吗"))))
        return;
    Loading::show();
    try {
        Logger::log(QStringLiteral("点击了删除调度器条目 ") + schedule.toString());
        PlaceService *places = placeService();
        places->schedules()->delSchedule(schedule);
        // Read again after the delete and before the update, so the redrawn rows do not come from
        // a copy that still has the deleted schedule.
        m_controller->m_tempScheduleList = places->schedules()->getScheduleListByPlaceId(m_controller->shownPlaceId());
        m_controller->update({C::kScheduleSetting});
        if (isStored(places, schedule.id))
            Loading::error(Tr::t(QStringLiteral("请重试")));
        else
            Loading::success();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("doDelSchedule - 删除调度器出现异常 ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    Loading::dismiss();
}

// Only asks the page to close the sheet. There are no inputs to clear, since the next opening
// starts with a new draft.
void ScheduleSection::resetScheduleSheetPage()
{
    Logger::log(QStringLiteral("重置Schedule Sheet页"));
    emit m_controller->closeSheetRequested();
}

void ScheduleSection::changeThreadDelay(double seconds)
{
    try {
        placeService()->scanSettings()->changeThreadDelay(seconds);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("修改线程延迟出现异常 - ") + errorText(e));
    }
    // Sent after a failure as well, which makes the open sheet select the stored delay again
    // instead of the one just picked.
    m_controller->update({C::kScheduleSetting});
}

// The every-day case is decided by the number of entries alone, so the list is expected to hold no
// duplicates. Otherwise labels follow the order of the given keys; unknown keys are left out and
// an empty list gives an empty text.
QString ScheduleSection::repeatText(const QStringList &repeat)
{
    const QList<KeyValueModel> &week = HiConstant::SCHEDULE_WEEK_LIST();
    if (repeat.size() == week.size())
        return Tr::t(QStringLiteral("每天"));
    QStringList labels;
    for (const QString &key : repeat) {
        const auto day =
            std::find_if(week.cbegin(), week.cend(), [&key](const KeyValueModel &kv) { return kv.key == key; });
        if (day != week.cend())
            labels << Tr::t(day->value.toString());
    }
    return labels.join(QStringLiteral(", "));
}

// An unset list stays unset; only one that is already in use is replaced.
void ScheduleSection::_reloadTempScheduleList()
{
    if (!m_controller->m_tempScheduleList)
        return;
    m_controller->m_tempScheduleList =
        placeService()->schedules()->getScheduleListByPlaceId(m_controller->shownPlaceId());
}
