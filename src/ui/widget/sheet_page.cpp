#include "widget/sheet_page.h"

#include "widget/sheet_top_bar.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

SheetPage::SheetPage(const QString &titleKey, int minWidth, int maxWidth, QWidget *parent)
    : QWidget(parent), m_minWidth(minWidth), m_maxWidth(maxWidth)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new SheetTopBar(titleKey, this);
    connect(m_topBar, &SheetTopBar::closeRequested, this, &SheetPage::closeRequested);
    column->addWidget(m_topBar);

    m_bodyWidget = new QWidget;
    m_body = new QVBoxLayout(m_bodyWidget);
    m_body->setContentsMargins(kSidePadding, 8, kSidePadding, 24);
    m_body->setSpacing(16);
    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_bodyWidget);
    // The body lives in a scroll area, which keeps its changes to itself: pass them on, so
    // the sheet grows with its content up to the window's limit.
    m_bodyWidget->installEventFilter(this);
    // The page shows through: setWidget() made the body paint its own background.
    m_bodyWidget->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

QSize SheetPage::sizeHint() const
{
    const QSize body = m_bodyWidget->sizeHint();
    const int width = qBound(m_minWidth, body.width(), m_maxWidth);
    // The body at the width it gets (wrapped texts grow taller when narrowed), under whatever
    // stands above it: the top bar and anything a sheet adds to the column.
    const int bodyHeight = m_bodyWidget->hasHeightForWidth() ? m_bodyWidget->heightForWidth(width) : body.height();
    int height = layout()->sizeHint().height() - m_scroll->sizeHint().height() + qMax(bodyHeight, body.height());
    if (const QWidget *host = window(); host && host != this)
        height = qMin(height, int(host->height() * kMaxHeightFactor));
    return {width, height};
}

bool SheetPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bodyWidget && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}
