#pragma once

#include <functional>

class BatchRunner;
class QObject;
class ScanEngine;

// The engines' alerts (a scan that cannot start or store, an operation without miners, miners
// an operation had to leave out) as message boxes in the current language. Connected once
// for the program's farm session, and by a page for engines of its own (tests, previews); the
// connection lives as long as `context`.
namespace FarmSessionAlerts {

void sayEngineAlerts(ScanEngine *engine, QObject *context);
void sayRunnerAlerts(BatchRunner *runner, QObject *context);
// The page that can show the farm's segments offers them from the warning that a farm has no
// enabled segment ("Open IP segments"), for as long as `page` lives. Without one the warning
// is a plain message.
void offerSegmentSettings(QObject *page, std::function<void()> open);

} // namespace FarmSessionAlerts
