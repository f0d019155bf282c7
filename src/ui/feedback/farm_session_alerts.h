#pragma once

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

} // namespace FarmSessionAlerts
