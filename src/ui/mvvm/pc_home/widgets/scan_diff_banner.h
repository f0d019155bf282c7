#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// The line over the home table that tells what the last scan changed ("3 missing · 2 new").
// Its room is kept when there is nothing to tell, so the table's rows never move under the
// pointer when a scan ends. Pressing it reports pressed().
class ScanDiffBanner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    explicit ScanDiffBanner(QWidget *parent = nullptr);

    // The summary to show; empty: nothing shows (the room stays).
    void setSummary(const QString &summary);
    QString summary() const { return m_summary; }
    bool isShown() const;
    QPushButton *button() const { return m_button; }

signals:
    void pressed();

private:
    void _applyTheme();

    QPushButton *m_button = nullptr;
    QString m_summary;
};
