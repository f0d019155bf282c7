// Farms and IP segments: the places of the settings, the current place, and the segments of
// a place with their stored scan addresses.
#include "mvvm/pc_setting/place/farm_section.h"

#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "feedback/place_deletion_prompt.h"
#include "feedback/segment_format_text.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <QTimer>

namespace {

using C = PcSettingController;

// Shared by the additions and deletions of this section: each hands it to Loading::success, and a
// failure goes to Loading::error without it.
constexpr int kSuccessToastDelayMs = 500;
constexpr int kSheetInputResetDelayMs = 500;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The controller is also the QObject parent, so the section is destroyed with it, and both forms
// go with the section. The description fields get no check and may stay empty.
FarmSection::FarmSection(PcSettingController *controller) : QObject(controller), m_controller(controller)
{
    m_placeForm = new SheetForm(this);
    m_placeForm->addField(C::kFieldName, SheetForm::required());
    m_placeForm->addField(C::kFieldDesc);

    m_segmentForm = new SheetForm(this);
    m_segmentForm->addField(
        C::kFieldSegment, SheetForm::both(SheetForm::required(), [](const QString &text) -> std::optional<QString> {
            // When the format check throws, the validator returns no error key. The text is then
            // left to the expansion started by doAddSegment, whose outcome tells a segment without
            // addresses from another failure.
            try {
                return SegmentFormatText::errorKey(text);
            } catch (const std::exception &e) {
                Logger::log(QStringLiteral("校验网段格式出现异常: ") + QString::fromUtf8(e.what()));
                return std::nullopt;
            }
        }));
    m_segmentForm->addField(C::kFieldDesc);
}

PlaceService *FarmSection::placeService() const
{
    return m_controller->placeService();
}

// ---- sheets ---------------------------------------------------------------------------------

void FarmSection::openPlaceSheet()
{
    emit m_controller->sheetRequested(C::kPlaceSheet);
}

void FarmSection::openSegmentSheet()
{
    // Opens even without a place: the sheet's heading then asks for one, and saving says so.
    emit m_controller->sheetRequested(C::kScanIpSheet);
}

// Asks the page to close the sheet first and clears the form 500 ms later. `this` is the timer's
// context object, so a section destroyed within that time cancels the callback and the form is not
// touched after its deletion.
void FarmSection::resetPlaceSheetPage()
{
    Logger::log(QStringLiteral("重置Place Sheet页"));
    emit m_controller->closeSheetRequested();
    // Emptied once the sheet has slid away, so the operator never sees the inputs blank out.
    QTimer::singleShot(kSheetInputResetDelayMs, this, [this] {
        Logger::log(QStringLiteral("resetPlaceSheetPage - 重置 输入框 控制器内容"));
        m_placeForm->clear();
    });
}

// Works like resetPlaceSheetPage, for the segment form. _endSegmentAddition calls it only for a
// stored segment, so a failed addition leaves the sheet open with its input for another try.
void FarmSection::resetScanIpSheetPage()
{
    Logger::log(QStringLiteral("重置网段 Sheet页"));
    emit m_controller->closeSheetRequested();
    QTimer::singleShot(kSheetInputResetDelayMs, this, [this] {
        Logger::log(QStringLiteral("重置网段 resetScanIpSheetPage - 重置 输入框 控制器内容"));
        m_segmentForm->clear();
    });
}

// ---- places ---------------------------------------------------------------------------------

void FarmSection::changeCurrentPlace(const QString &placeId)
{
    try {
        placeService()->changeCurrentPlace(placeId);
    } catch (const std::exception &e) {
        // The two settings views are refreshed after a failure as well, so they are redrawn from
        // what the service holds; the home table is left as it was.
        Logger::log(QStringLiteral("changeCurrentPlace 切换场地出现异常 - ") + errorText(e));
        m_controller->update({C::kPlaceSetting, C::kScanIpSetting});
        return;
    }
    // The home table and its bottom bar show the current place: they follow at once.
    if (PcHomeController *home = C::_home())
        home->refreshDataSource();
    m_controller->update({C::kPlaceSetting, C::kScanIpSetting});
}

// Validation comes before the overlay, so an invalid form returns with nothing to dismiss. The
// sheet is closed and emptied only once the service has taken the place; an exception skips that
// step and the operator keeps the typed text.
void FarmSection::addPlace()
{
    if (!m_placeForm->validate())
        return;
    Loading::show();
    try {
        Place place;
        // The id is made here, so the place already carries its key when the service receives it.
        place.id = HiUtils::uuidHex();
        place.placeName = m_placeForm->text(C::kFieldName);
        place.placeDesc = m_placeForm->text(C::kFieldDesc);
        placeService()->doAddPlace(place);
        Logger::log(QStringLiteral("addPlace 添加场地参数  ") + place.toString());
        m_controller->update({C::kPlaceSetting, C::kScanIpSetting});
        resetPlaceSheetPage();
        Loading::success(kSuccessToastDelayMs);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("addPlace 添加场地出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    Loading::dismiss();
}

// The prompt is told whether a segment is being added, as the place could be the one receiving it.
// Whether the deletion succeeds or throws, the lists and views are brought up to date afterwards.
void FarmSection::delPlace(const Place &place)
{
    if (!PlaceDeletionPrompt::confirm(m_addingSegment))
        return;

    PlaceService *places = placeService();
    const QString id = place.id.value_or(QString());
    // Read before the deletion, which may change the current id. The empty check keeps a place
    // without an id from matching an empty current id.
    const bool wasCurrent = !id.isEmpty() && places->currentPlaceId() == id;
    Loading::show();
    try {
        // The schedules go first and always: a schedule of a farm that no longer exists
        // would go on putting that farm's miners to sleep with nobody able to see it.
        for (const ScheduleModel &schedule : places->schedules()->getScheduleListByPlaceId(id))
            places->schedules()->delSchedule(schedule);
        // An exception while deleting a schedule skips this call, so a place is not removed while
        // one of its schedules could not be.
        places->doDelPlace(place);
        Loading::success(kSuccessToastDelayMs);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("delPlace 删除场地出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    // The temporary place is dropped before the lists are reloaded, so the reload does not go by
    // the id of a deleted place.
    if (!id.isEmpty() && m_controller->tempPlaceId() == id)
        m_controller->_forgetTempPlace();
    m_controller->_reloadTempLists();
    // Without a current place the home page shows none: it must not keep the old one's rows.
    if (wasCurrent) {
        if (PcHomeController *home = C::_home())
            home->refreshDataSource();
    }
    m_controller->update({C::kPlaceSetting, C::kScanIpSetting, C::kWarningSetting, C::kScheduleSetting});
    Loading::dismiss();
}

// ---- segments -------------------------------------------------------------------------------

void FarmSection::addNetworkSegment(const Place &place, const QString &segment, const QString &desc)
{
    // Nothing is caught here: a failure goes to the caller, and the reload and refresh below are
    // skipped. In doAddSegment the caller is the storing callback.
    placeService()->addNetworkSegment(place, segment, desc);
    // The temporary list is a copy of the place's list: read it again.
    m_controller->_reloadTempLists();
    m_controller->update({C::kScanIpSetting});
}

void FarmSection::enableSegment(const QString &segment, bool flag)
{
    Logger::log(QStringLiteral("点击了IP是否启用的开关: ") + segment + QStringLiteral(" value : [") + boolText(flag) +
                QStringLiteral("]"));
    try {
        placeService()->enableSegment(m_controller->tempPlaceId(), segment, flag);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("enableSegment 修改网段启用状态出现异常 - ") + errorText(e));
    }
    // Done after a failure too: the rebuilt switch then follows the list just read again, not the
    // position it was clicked to.
    m_controller->_reloadTempLists();
    m_controller->update({C::kScanIpSetting});
}

void FarmSection::doDelSegment(const QString &segment)
{
    // Checked before the confirmation, so the operator is not asked about a deletion that would be
    // refused. Only the log tells of the refusal.
    if (m_addingSegment) {
        Logger::log(QStringLiteral("doDelSegment 网段保存中, 暂不删除网段"));
        return;
    }
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认删除")), Tr::t(QStringLiteral("确认删除网段吗"))))
        return;
    Loading::show();
    try {
        Logger::log(QStringLiteral("点击了删除网段条目 ") + segment);
        placeService()->delNetworkSegment(m_controller->tempPlaceId(), segment);
        Loading::success(kSuccessToastDelayMs);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("doDelSegment - 删除网段出现异常 ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    m_controller->_reloadTempLists();
    m_controller->update({C::kScanIpSetting});
    Loading::dismiss();
}

// Checks for a running addition, a place and a valid form, in that order, then starts the
// expansion and returns before its end is handled by _endSegmentAddition. Each refusal calls
// `done` with -1, so a caller waiting for it is answered on these paths too.
void FarmSection::doAddSegment(std::function<void(int)> done)
{
    // Holds `done` by reference, so it may only be called before `done` is moved into the
    // completion callback below. An unset `done` is accepted.
    const auto refuse = [&done] {
        if (done)
            done(-1);
    };
    if (m_addingSegment) {
        Logger::log(QStringLiteral("doAddSegment 上一个网段仍在保存中, 忽略本次保存"));
        refuse();
        return;
    }
    // No temporary place and no current one, or a temporary place deleted since it was picked.
    const std::optional<Place> place = m_controller->shownPlace();
    if (!place) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("请先选择一个场地")));
        refuse();
        return;
    }
    if (!m_segmentForm->validate()) {
        refuse();
        return;
    }

    const QString segment = m_segmentForm->text(C::kFieldSegment).trimmed();
    const QString desc = m_segmentForm->text(C::kFieldDesc).trimmed();

    Loading::show();
    // Set before the refresh, so a sheet that reads isAddingSegment() while rebuilding sees the
    // addition as running. _endSegmentAddition clears it.
    m_addingSegment = true;
    m_controller->update({C::kScanIpSheet});

    // The expansion can outlive this section, so the callbacks hold QPointers, which turn null
    // when their object is destroyed, and not a bare `this`.
    const QPointer<FarmSection> self = this;
    const QPointer<PlaceService> places = placeService();
    SegmentExpansion::start(
        places, *place, segment, desc,
        [self, places](const Place &target, const QString &text, const QString &description) {
            // A living section stores through its own method, which also refreshes the page.
            // Without it the service is used directly, and with both gone the exception keeps the
            // segment from being logged as saved.
            if (self)
                self->addNetworkSegment(target, text, description);
            else if (places)
                places->addNetworkSegment(target, text, description);
            else
                throw HiError(QStringLiteral("PlaceService is gone"));
            Logger::log(QStringLiteral("新增的网段保存完毕: ") + text + QStringLiteral(" ") + description +
                        QStringLiteral(" "));
        },
        [self, segment, done = std::move(done)](const SegmentExpansion::Outcome &outcome) {
            _endSegmentAddition(self, segment, outcome, done);
        });
}

// Static because it must also run when the section no longer exists; what needs the section is
// kept behind the null check.
void FarmSection::_endSegmentAddition(const QPointer<FarmSection> &section, const QString &segment,
                                      const SegmentExpansion::Outcome &outcome, const std::function<void(int)> &done)
{
    const bool stored = outcome.status == SegmentExpansion::Status::Stored;
    if (outcome.status == SegmentExpansion::Status::NoAddress) {
        Logger::log(QStringLiteral("doAddSegment 执行新增网段出现异常: ") + segment + QStringLiteral(" 不包含任何IP"));
        Loading::error(Tr::t(QStringLiteral("网段不合法请检查格式")));
    } else if (!stored) {
        Logger::log(QStringLiteral("doAddSegment 执行新增网段出现异常: ") + outcome.error);
        Loading::error(Tr::t(QStringLiteral("请重试")));
    } else {
        Loading::success(kSuccessToastDelayMs);
    }
    if (section) {
        // Cleared before the sheet is refreshed, so its save can be enabled again.
        section->m_addingSegment = false;
        if (stored) {
            section->m_controller->update({C::kScanIpSetting});
            section->resetScanIpSheetPage();
        }
        section->m_controller->update({C::kScanIpSheet});
    }
    Loading::dismiss();
    // Runs last, with the flag already clear, so the callback may start another addition. A stored
    // segment with a count of 254 gives 254; any other status gives -1, whatever its count.
    if (done)
        done(stored ? outcome.count : -1);
}
