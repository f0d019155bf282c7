#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class ScanProgressBar;

// The batch runs going on, one line each, over the table: the operation's name, how many of
// its miners have a result ("3 / 10 miners"), a thin bar and a Stop button. It does not block
// the window: the operator goes on working while a run (and its read-back, which may wait
// minutes for restarts) goes on. Hidden while no run is listed.
class RunProgressStrip final : public QWidget {
    Q_OBJECT
public:
    explicit RunProgressStrip(QWidget *parent = nullptr);

    // Lists the run, or updates its line.
    void showRun(quint64 runId, const QString &operationKey, int done, int total);
    void removeRun(quint64 runId);
    bool hasRun(quint64 runId) const { return m_lines.contains(runId); }
    int runCount() const { return int(m_lines.size()); }
    // The line's text and Stop button (tests, gallery); null for a run not listed.
    QString lineText(quint64 runId) const;
    QPushButton *stopButton(quint64 runId) const;

signals:
    void stopRequested(quint64 runId);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Line {
        QWidget *row = nullptr;
        QLabel *text = nullptr;
        ScanProgressBar *bar = nullptr;
        QPushButton *stop = nullptr;
        QString operationKey;
        int done = 0;
        int total = 0;
    };
    void _retranslate(Line &line);
    void _alignBars();

    QVBoxLayout *m_layout = nullptr;
    QHash<quint64, Line> m_lines;
};
