/*
 * Offers a fixed list of time spans as a row of buttons and remembers the chosen one. A span, its
 * button and its id in the button group share one index, which links m_spans to m_buttons. User
 * clicks arrive through the group and may emit spanChanged, while setSpan changes the choice
 * silently.
 */
#include "mvvm/report/widgets/trend_span_toggle.h"

#include "i18n/tr.h"
#include "style/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

TrendSpanToggle::TrendSpanToggle(const QList<qint64> &spans, QWidget *parent) : QWidget(parent), m_spans(spans)
{
    setObjectName(QStringLiteral("trend_span_toggle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("trend_span_%1").arg(m_spans[i]));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        Tr::bindText(button, labelKey(m_spans[i]));
        // The id is the index into m_spans, which the click handler uses to find the span.
        m_group->addButton(button, int(i));
        row->addWidget(button);
        m_buttons.append(button);
    }
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setChecked(true);
        m_span = m_spans.first();
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the button already checked is reported by the group too, and the comparison
        // with m_span keeps it from being announced as a change.
        if (id < 0 || id >= m_spans.size() || m_spans[id] == m_span)
            return;
        m_span = m_spans[id];
        emit spanChanged(m_span);
    });
    connect(Theme::instance(), &Theme::changed, this, &TrendSpanToggle::_applyTheme);
    _applyTheme();
}

// A span that is not offered leaves the choice as it was. setChecked raises no idClicked, so the
// handler does not run and m_span has to be set here.
void TrendSpanToggle::setSpan(qint64 span)
{
    const qsizetype index = m_spans.indexOf(span);
    if (index < 0)
        return;
    m_span = span;
    m_buttons[index]->setChecked(true);
}

QPushButton *TrendSpanToggle::button(qint64 span) const
{
    const qsizetype index = m_spans.indexOf(span);
    return index < 0 ? nullptr : m_buttons[index];
}

// Spans other than kWeek and kMonth get the 24-hour key, whatever their length.
QString TrendSpanToggle::labelKey(qint64 span)
{
    if (span == kWeek)
        return QStringLiteral("7天");
    if (span == kMonth)
        return QStringLiteral("30天");
    return QStringLiteral("24小时");
}

// Replaces the whole style sheet, whose rules reach the buttons as children of this widget.
void TrendSpanToggle::_applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    // A segmented control: the chosen span filled with the theme's accent, the others outlined.
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; padding: 2px 10px; background: transparent; "
                                 "color: %2; min-height: 20px; font-size: 12px; }"
                                 "QPushButton:checked { background: %3; border-color: %3; color: %4; }")
                      .arg(s.outline.name(), s.onSurfaceVariant.name(), s.primary.name(), s.onPrimary.name()));
}
