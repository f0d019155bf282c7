/*
 * Delays building a page until child() is first called, by a show event or by the owner, and then
 * keeps it in the layout.
 */
#include "widget/keep_alive_wrapper.h"

#include <QVBoxLayout>

KeepAliveWrapper::KeepAliveWrapper(Factory factory, QWidget *parent) : QWidget(parent), m_factory(std::move(factory))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget *KeepAliveWrapper::child()
{
    // m_child turns null if the page is deleted elsewhere, and the factory then runs again.
    if (!m_child && m_factory) {
        m_child = m_factory();
        layout()->addWidget(m_child);
        emit built(m_child);
    }
    return m_child;
}

void KeepAliveWrapper::showEvent(QShowEvent *event)
{
    child();
    QWidget::showEvent(event);
}
