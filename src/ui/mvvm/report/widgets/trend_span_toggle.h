#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

// The span choice above a trend chart: a row of checkable buttons ("24 h", "7 days", ...),
// exactly one checked. spanChanged tells the chosen span in seconds, on a click only.
class TrendSpanToggle final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kDay = 86400;
    static constexpr qint64 kWeek = 7 * kDay;
    static constexpr qint64 kMonth = 30 * kDay;

    // The spans offered, in order; the first is checked.
    explicit TrendSpanToggle(const QList<qint64> &spans, QWidget *parent = nullptr);

    qint64 span() const { return m_span; }
    // Checks the button of a span that is offered (no signal).
    void setSpan(qint64 span);
    QPushButton *button(qint64 span) const;

    // The translation key naming a span ("24小时", "7天", "30天").
    static QString labelKey(qint64 span);

signals:
    void spanChanged(qint64 span);

private:
    void _applyTheme();

    QList<qint64> m_spans;
    QList<QPushButton *> m_buttons;
    QButtonGroup *m_group = nullptr;
    qint64 m_span = 0;
};
