#include "mvvm/home/widgets/filter_bar_widget.h"

#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/flow_layout.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QSignalBlocker>

FilterBarWidget::FilterBarWidget(const QStringList &keys, const std::function<QString(const QString &)> &labelKey,
                                 QWidget *parent)
    : QWidget(parent), m_keys(keys)
{
    m_flow = new FlowLayout(this, 8, 8);
    m_flow->setContentsMargins(10, 8, 10, 8);
    for (const QString &key : keys) {
        auto *chip = new ToggleChip;
        chip->setObjectName(QStringLiteral("homeFilterChip_") + key);
        chip->setFixedHeight(kChipHeight);
        chip->setChecked(true);
        Tr::bindText(chip, labelKey(key));
        connect(chip, &ToggleChip::toggled, this, [this, key](bool on) { emit columnToggled(key, on); });
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
}

ToggleChip *FilterBarWidget::chip(const QString &key) const
{
    const qsizetype index = m_keys.indexOf(key);
    return index < 0 ? nullptr : m_chips.at(index);
}

void FilterBarWidget::sync(const std::function<bool(const QString &)> &isShown)
{
    for (int i = 0; i < m_chips.size(); ++i) {
        const QSignalBlocker blocker(m_chips.at(i));
        m_chips.at(i)->setChecked(isShown(m_keys.at(i)));
    }
}

int FilterBarWidget::heightForWidth(int width) const
{
    return m_flow->heightForWidth(width);
}

QSize FilterBarWidget::sizeHint() const
{
    // The reveal around the bar asks for a size without a width: answer for the width the
    // bar has now, so the wrapped lines are all uncovered.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize FilterBarWidget::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void FilterBarWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) {
        // The number of lines follows the width; tell whoever sizes the bar.
        updateGeometry();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}
