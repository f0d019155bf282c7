/*
 * Turns actions on the compact settings into calls on the place service and the scan engine, and
 * turns their signals into refreshes that name the views to redraw. The getters ask the service on
 * each call, so there is no copy to keep in step. Exceptions from the service's changes are caught
 * and logged here, since callers are usually Qt slots. Adding a segment finishes later in a
 * callback; a flag held from start to end blocks a second addition and the deletion of a place
 * meanwhile.
 */
#include "mvvm/setting/setting_view_model.h"

#include "engine/farm_session.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "feedback/farm_session_alerts.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/logger.h"
#include "utils/hi_error.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

SettingViewModel::SettingViewModel(QObject *parent) : ViewController(parent)
{
    DbService *db = DbService::to();
    _construct(PlaceService::to(), db ? db->machineLogDao() : nullptr, db ? db->scanIpDao() : nullptr);
}

SettingViewModel::SettingViewModel(PlaceService *places, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao,
                                   QObject *parent)
    : ViewController(parent)
{
    _construct(places, machineLogDao, scanIpDao);
}

SettingViewModel::~SettingViewModel() = default;

void SettingViewModel::_construct(PlaceService *places, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao)
{
    m_places = places;
    // A DAO passed in wins; otherwise the place service's own is used, so addresses can still be
    // counted when no DbService was found. A machine log DAO has no such fallback, and without it
    // no engine is made below.
    m_scanIpDao = scanIpDao ? scanIpDao : (places ? places->scanIpDao() : nullptr);
    if (m_places) {
        connect(m_places, &PlaceService::placesChanged, this, [this] {
            update({kSelectPlaceRadio, kCurrentPlace, kSegmentList, kScanState});
        });
        connect(m_places, &PlaceService::segmentsChanged, this, [this] { update({kSegmentList, kScanState}); });
        connect(m_places, &PlaceService::usageModeChanged, this, [this] { update({kUsageMode, kCurrentPlace}); });
        // The program's one scan engine (its farm session's): a scan started here goes on, and
        // shows, in the desktop layout, and the other way round.
        if (FarmSession *session = FarmSession::to(); session && session->placeService() == m_places) {
            // Borrowed from the session, not owned. The condition compares the place services, so
            // a view model built on another service does not drive an engine that works on
            // different places.
            m_scanEngine = session->scanEngine();
            _connectScanEngine();
        } else if (machineLogDao && m_scanIpDao) {
            // Owned through the parent and destroyed with this object. When neither branch
            // applies, m_scanEngine stays null, isScanning answers false and startScan refuses.
            m_scanEngine = new ScanEngine(m_places, machineLogDao, m_scanIpDao, this);
            _connectScanEngine();
            // The program's session says its engine's alerts itself; an engine of this page's
            // own (tests, previews) has them said here.
            FarmSessionAlerts::sayEngineAlerts(m_scanEngine, this);
        }
    }
    doInit();
}

void SettingViewModel::_connectScanEngine()
{
    connect(m_scanEngine, &ScanEngine::isScanningChanged, this, [this] { update({kScanState, kCurrentPlace}); });
    connect(m_scanEngine, &ScanEngine::progressChanged, this, [this] { update({kScanState}); });
    // Directly: the engine goes on once the slot has returned.
    connect(m_scanEngine, &ScanEngine::rowsStored, this, &SettingViewModel::_reloadCompactHome);
    connect(m_scanEngine, &ScanEngine::scanFinished, this, &SettingViewModel::_reloadCompactHome);
}

void SettingViewModel::doInit()
{
    Logger::log(QStringLiteral("获取到的setting = ") +
                (m_places ? m_places->appSetting().toString() : QStringLiteral("null")));
    update();
}

void SettingViewModel::onClose()
{
    Logger::log(QStringLiteral("SettingPage 页面销毁"));
}

// ---- state ---------------------------------------------------------------------------------

int SettingViewModel::usageMode() const
{
    return m_places ? m_places->usageMode() : PlaceService::kOfflineMode;
}

std::optional<Place> SettingViewModel::currentPlace() const
{
    return m_places ? m_places->currentPlace() : std::nullopt;
}

QList<Place> SettingViewModel::placeList() const
{
    return m_places ? m_places->placeList() : QList<Place>{};
}

QMap<QString, NetworkSegment> SettingViewModel::networkSegmentMap() const
{
    return m_places ? m_places->networkSegmentMap() : QMap<QString, NetworkSegment>{};
}

QList<Segment> SettingViewModel::currentSegmentList() const
{
    return m_places ? m_places->segmentList() : QList<Segment>{};
}

QStringList SettingViewModel::getCurrentEnableSegment() const
{
    return m_places ? m_places->currentEnableSegment() : QStringList{};
}

bool SettingViewModel::isScanning() const
{
    return m_scanEngine && m_scanEngine->isScanning();
}

// ---- changes ---------------------------------------------------------------------------------

bool SettingViewModel::changeUsageMode(int mode)
{
    Logger::log(QStringLiteral("更改单选按钮的值 ") + QString::number(mode));
    if (!m_places)
        return false;
    // This is called from the click handler of a mode row, and Qt does not support exceptions
    // leaving a slot. False therefore covers a missing service, a mode the service refuses and a
    // failure.
    try {
        return m_places->changeUsageMode(mode);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("changeUsageMode 更改使用模式出现异常 - ") + errorText(e));
        return false;
    }
}

void SettingViewModel::addPlace(const Place &place)
{
    if (!m_places)
        return;
    try {
        m_places->doAddPlace(place);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("addPlace 添加场地出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
}

void SettingViewModel::changeCurrentPlace(const QString &placeId)
{
    // Choosing the current place again does nothing, which spares both homes a reload.
    if (!m_places || placeId == m_places->currentPlaceId())
        return;
    try {
        m_places->changeCurrentPlace(placeId);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("changeCurrentPlace 切换场地出现异常 - ") + errorText(e));
        // The refresh makes the bound views read the current place from the service again, so they
        // need not keep showing a choice that failed. The homes are not reloaded on this path.
        update({kSelectPlaceRadio, kCurrentPlace});
        return;
    }
    _reloadHomes();
}

bool SettingViewModel::delPlace(const Place &place)
{
    if (!m_places)
        return false;
    if (m_addingSegment) {
        // Its addresses are still being stored: deleting the place now would leave them behind.
        Logger::log(QStringLiteral("delPlace 网段保存中, 暂不删除场地"));
        return false;
    }
    const QString id = place.id.value_or(QString());
    // Read before the deletion, because afterwards the service may already name another current
    // place. A place without an id never counts as current.
    const bool wasCurrent = !id.isEmpty() && m_places->currentPlaceId() == id;
    bool deleted = true;
    try {
        // The schedules go too: a schedule of a farm that no longer exists would go on
        // acting on that farm's miners with nobody able to see it.
        for (const ScheduleModel &schedule : m_places->schedules()->getScheduleListByPlaceId(id))
            m_places->schedules()->delSchedule(schedule);
        // Comes after the schedules on purpose: if deleting one of them throws, this line is
        // skipped and the place stays, together with the schedules that remain.
        m_places->doDelPlace(place);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("delPlace 删除场地出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
        deleted = false;
    }
    if (wasCurrent)
        _reloadHomes();
    update({kSelectPlaceRadio, kCurrentPlace, kSegmentList, kScanState});
    return deleted;
}

// Starts the addition and returns; the outcome arrives through done. With no service, no current
// place or an addition still running, done gets -1 before this method returns, and neither the
// flag nor the spinner is touched.
void SettingViewModel::addNetworkSegment(const QString &segment, std::function<void(int)> done)
{
    const std::optional<Place> place = currentPlace();
    if (!m_places || !place || m_addingSegment) {
        if (done)
            done(-1);
        return;
    }
    const QString text = segment.trimmed();
    m_addingSegment = true;
    Loading::show();
    // The view model may be destroyed while the addresses are being expanded, so the callbacks
    // hold weak pointers. The store step also uses the place it is handed and does not ask for the
    // current one again, so switching places meanwhile does not redirect the segment.
    const QPointer<SettingViewModel> self = this;
    SegmentExpansion::start(
        m_places, *place, text, QString(),
        [places = QPointer<PlaceService>(m_places)](const Place &target, const QString &s, const QString &desc) {
            // A plain return here could not be told from a successful store.
            if (!places)
                throw std::runtime_error("PlaceService is gone");
            places->addNetworkSegment(target, s, desc);
            Logger::log(QStringLiteral("新增的网段保存完毕: ") + s);
        },
        [self, text, done = std::move(done)](const SegmentExpansion::Outcome &outcome) {
            if (self) {
                self->_endSegmentAddition(text, outcome, done);
                return;
            }
            // The view model went (a gallery or test reset): the spinner is released anyway.
            Loading::dismiss(0);
            if (done)
                done(outcome.status == SegmentExpansion::Status::Stored ? outcome.count : -1);
        });
}

// Second half of addNetworkSegment. If 254 addresses were stored, the spinner goes at once and
// done gets 254. If the text held no address, the format message is shown and done gets -1;
// another failure asks to try again and gives -1 too.
void SettingViewModel::_endSegmentAddition(const QString &segment, const SegmentExpansion::Outcome &outcome,
                                           const std::function<void(int)> &done)
{
    // Cleared before the refresh and before done, so the views see the addition as over and a
    // callback that adds the next segment is not refused.
    m_addingSegment = false;
    const bool stored = outcome.status == SegmentExpansion::Status::Stored;
    if (stored) {
        Loading::dismiss(0);
    } else {
        Logger::log(
            QStringLiteral("新增网段出现异常: ") + segment + QStringLiteral(" ") +
            (outcome.status == SegmentExpansion::Status::NoAddress ? QStringLiteral("不包含任何IP") : outcome.error));
        Loading::error(Tr::t(outcome.status == SegmentExpansion::Status::NoAddress
                                 ? QStringLiteral("网段不合法请检查格式")
                                 : QStringLiteral("请重试")));
        // Uses the default delay, not 0, so the message just put up can be read.
        Loading::dismiss();
    }
    update({kSegmentList, kScanState});
    if (done)
        done(stored ? outcome.count : -1);
}

bool SettingViewModel::delNetworkSegment(const QString &segment)
{
    if (!m_places)
        return false;
    bool deleted = true;
    try {
        m_places->delNetworkSegment(QString(), segment);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("delNetworkSegment 删除网段出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
        deleted = false;
    }
    update({kSegmentList, kScanState});
    return deleted;
}

void SettingViewModel::enableSegment(const QString &segment, bool flag)
{
    if (!m_places)
        return;
    try {
        m_places->enableSegment(QString(), segment, flag);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("enableSegment 修改网段启用状态出现异常 - ") + errorText(e));
    }
    // A failure is only logged, so this refresh is what brings the row back to the state the
    // service holds.
    update({kSegmentList});
}

// Online mode or a missing current place gives false without touching the engine. Otherwise the
// answer is that of reScan, so false can also come from the engine.
bool SettingViewModel::startScan()
{
    if (!m_scanEngine || usageMode() != PlaceService::kOfflineMode || !currentPlace())
        return false;
    return m_scanEngine->reScan();
}

// ---- homes -----------------------------------------------------------------------------------

void SettingViewModel::_reloadCompactHome()
{
    if (HomeViewModel *home = ServiceRegistry::find<HomeViewModel>())
        home->doInit();
}

// For changes of the current place, where the rows of both layouts belong to another place than
// before. Stored scan rows reload the compact home alone.
void SettingViewModel::_reloadHomes()
{
    _reloadCompactHome();
    if (ServiceRegistry::isPrepared<PcHomeController>())
        ServiceRegistry::find<PcHomeController>()->refreshDataSource();
}
