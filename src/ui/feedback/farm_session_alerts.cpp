#include "feedback/farm_session_alerts.h"

#include "engine/batch_runner.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"

namespace FarmSessionAlerts {

void sayEngineAlerts(ScanEngine *engine, QObject *context)
{
    QObject::connect(engine, &ScanEngine::problem, context, [](ScanProblem problem) {
        const QString message = ScanProblems::messageKey(problem);
        Dialogs::alert(Tr::t(ScanProblems::titleKey(problem)), message.isEmpty() ? QString() : Tr::t(message));
    });
}

void sayRunnerAlerts(BatchRunner *runner, QObject *context)
{
    QObject::connect(runner, &BatchRunner::alert, context,
                     [](const QString &title, const QString &message) { Dialogs::alert(Tr::t(title), Tr::t(message)); });
    QObject::connect(runner, &BatchRunner::devicesSkipped, context, [](const QString &reason, const QStringList &ips) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(reason) + QLatin1Char('\n') + ips.join(QStringLiteral(", ")));
    });
}

} // namespace FarmSessionAlerts
