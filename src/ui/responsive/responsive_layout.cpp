#include "responsive/responsive_layout.h"

#include <QResizeEvent>
#include <QVBoxLayout>

ResponsiveLayout::ResponsiveLayout(Factory compact, Factory desktop, QWidget *parent)
    : QWidget(parent), m_compactFactory(std::move(compact)), m_desktopFactory(std::move(desktop))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ResponsiveLayout::resizeEvent(QResizeEvent *event)
{
    choose(event->size().width());
    QWidget::resizeEvent(event);
}

void ResponsiveLayout::showEvent(QShowEvent *event)
{
    choose(width());
    QWidget::showEvent(event);
}

void ResponsiveLayout::choose(int width)
{
    const bool compact = isCompactWidth(width);
    if (m_current && compact == m_compact)
        return;
    if (m_current) {
        // Destroyed now, not later: its controllers' close steps (timers) must end before
        // the other layout's controllers start.
        m_switching = true;
        delete m_current.data();
        m_switching = false;
    }
    m_compact = compact;
    m_current = compact ? m_compactFactory() : m_desktopFactory();
    layout()->addWidget(m_current);
    emit layoutChanged(compact);
}

ResponsiveLayout *ResponsiveLayout::switchingAncestor(const QWidget *view)
{
    // The ancestors of a view being destroyed are still there; those being destroyed
    // themselves no longer read as a ResponsiveLayout.
    for (QWidget *parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *layout = qobject_cast<ResponsiveLayout *>(parent))
            return layout->m_switching ? layout : nullptr;
    }
    return nullptr;
}
