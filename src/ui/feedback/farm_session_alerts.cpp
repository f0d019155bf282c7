/*
 * Turns signals of the scan engine and the batch runner into translated message boxes. Each
 * connection names a context object, so it ends when that object is destroyed. A page may register
 * a callback that opens its segment settings; the handler for engine problems looks it up when a
 * problem arrives, so registration may come before or after connecting.
 */
#include "feedback/farm_session_alerts.h"

#include "engine/batch_runner.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"

#include <QPointer>

namespace {

struct SegmentSettingsOffer {
    QPointer<QObject> page;
    std::function<void()> open;
};

// One offer is held for the whole program, so a later registration replaces the earlier one.
SegmentSettingsOffer &segmentSettingsOffer()
{
    static SegmentSettingsOffer offer;
    return offer;
}

} // namespace

namespace FarmSessionAlerts {

void offerSegmentSettings(QObject *page, std::function<void()> open)
{
    segmentSettingsOffer() = {page, std::move(open)};
}

void sayEngineAlerts(ScanEngine *engine, QObject *context)
{
    QObject::connect(engine, &ScanEngine::problem, context, [](ScanProblem problem) {
        const QString message = ScanProblems::messageKey(problem);
        // A copy keeps the callback alive if another page registers while the question is open.
        // The page is tested again after the answer because it can be destroyed in the meantime.
        const SegmentSettingsOffer offer = segmentSettingsOffer();
        if (problem == ScanProblem::NoSegments && offer.page && offer.open) {
            if (Dialogs::confirm(Tr::t(ScanProblems::titleKey(problem)), Tr::t(message),
                                 Tr::t(QStringLiteral("打开网段设置"))) &&
                offer.page)
                offer.open();
            return;
        }
        Dialogs::alert(Tr::t(ScanProblems::titleKey(problem)), message.isEmpty() ? QString() : Tr::t(message));
    });
}

void sayRunnerAlerts(BatchRunner *runner, QObject *context)
{
    QObject::connect(runner, &BatchRunner::refused, context, [](BatchRunner::Refusal reason) {
        Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(reason == BatchRunner::Refusal::NoMiners
                                                                 ? QStringLiteral("请选择机器")
                                                                 : QStringLiteral("指令为空")));
    });
    QObject::connect(runner, &BatchRunner::devicesSkipped, context, [](const QStringList &ips) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("缺少IP、掩码或网关的机器已跳过")) +
                                                          QLatin1Char('\n') + ips.join(QStringLiteral(", ")));
    });
}

} // namespace FarmSessionAlerts
