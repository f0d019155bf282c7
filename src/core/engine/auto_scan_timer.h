#pragma once

#include <QObject>
#include <QString>

#include <memory>

class PlaceService;
class QTimer;

// The auto-scan loop: while auto-scan is on, asks for a rescan of the current place every
// chosen number of minutes. The first request comes one full interval after the start.
//
// Each tick: auto-scan switched off -> logged, the timer cancels itself; the current place
// has enabled segments -> scanRequested() (the home controller connects it to
// ScanEngine::reScan, which refuses a second run while one is going); otherwise the tick is
// logged and the timer waits for the next one.
//
// Lives on the UI thread.
class AutoScanTimer final : public QObject {
    Q_OBJECT
public:
    explicit AutoScanTimer(PlaceService *placeService, QObject *parent = nullptr);
    ~AutoScanTimer() override;

    // Does nothing while auto-scan is off. Otherwise logs the interval and starts the periodic
    // timer; a timer already running is replaced, so there is never more than one.
    void startScanTimer();
    // Logs and cancels the timer when there is one.
    void stopScanTimer();

    bool isActive() const;
    // Milliseconds the timer counts per minute of the interval: 60000, shorter in tests.
    void setMinuteMs(int ms);
    int minuteMs() const { return m_minuteMs; }

    // "yyyy-MM-dd hh:mm:ss" with the hour on the 12-hour clock and no morning/afternoon marker,
    // as the tick log lines show it.
    static QString tickTimeText(const QDateTime &time);

signals:
    void scanRequested();

private:
    void _onTick();
    void _cancel();

    PlaceService *m_placeService;
    std::unique_ptr<QTimer> m_scanTimer;
    int m_minuteMs = 60000;
};
