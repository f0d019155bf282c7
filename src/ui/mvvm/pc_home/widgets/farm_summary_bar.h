#pragma once

#include "model/farm_summary.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class ToggleChip;

// The farm's figures over the home table, on one line: miners (or "shown / all" while a
// search or the abnormal filter narrows the table), the abnormal count as a chip that turns
// the abnormal filter on and off, the total and average hashrate in TH/s and the hottest
// miner's temperature in the chosen unit. When the line is too narrow the least needed
// figures step aside (average, then total, then the temperature); the count and the chip
// always stay.
class FarmSummaryBar final : public QWidget {
    Q_OBJECT
public:
    enum Figure { Miners, Hottest, Total, Average, FigureCount };
    static constexpr int kGap = 18;

    explicit FarmSummaryBar(QWidget *parent = nullptr);

    // shown: the rows the table can page through now; filtered: whether a search or the
    // abnormal filter narrows them.
    void setSummary(const FarmSummary &summary, int shown, bool filtered, bool abnormalOnly, bool fahrenheit);
    const FarmSummary &summary() const { return m_summary; }

    // The value of a figure as shown ("12 / 60", "5,321.4 TH/s", "52 °C"; "—" for none).
    QString valueText(Figure figure) const;
    QLabel *figureLabel(Figure figure) const { return m_labels.at(figure); }
    ToggleChip *abnormalChip() const { return m_chip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Hashrate text in TH/s, one decimal, thousands grouped; temperature in the unit asked.
    static QString thsText(double ths);
    static QString temperatureText(double celsius, bool fahrenheit);

signals:
    // The chip was clicked: the abnormal filter asked on (true) or off.
    void abnormalToggled(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _retranslate();
    void _applyTheme();
    void _fit();

    QList<QLabel *> m_labels;
    ToggleChip *m_chip = nullptr;
    FarmSummary m_summary;
    int m_shown = 0;
    bool m_filtered = false;
    bool m_fahrenheit = false;
};
