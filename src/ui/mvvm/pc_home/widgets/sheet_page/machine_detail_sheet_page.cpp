/*
 * Frames DetailContent with a title bar and sizes itself as a share of the window it is shown in.
 * The first show in a window installs an event filter there, and each later resize of that window
 * invalidates the size hint so that the enclosing layout asks for it again.
 */
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"

#include "widget/sheet_top_bar.h"

#include <QEvent>
#include <QMetaMethod>
#include <QVBoxLayout>

MachineDetailSheetPage::MachineDetailSheetPage(qint64 rowId, DetailQuery query, QWidget *parent)
    : MachineDetailSheetPage(rowId, std::move(query), DetailContent::dbServiceReader(), parent)
{
}

MachineDetailSheetPage::MachineDetailSheetPage(qint64 rowId, DetailQuery query, RowReader reader, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *topBar = new SheetTopBar(QStringLiteral("详情"), this);
    connect(topBar, &SheetTopBar::closeRequested, this, &MachineDetailSheetPage::_requestClose);
    layout->addWidget(topBar);
    m_content = new DetailContent(rowId, std::move(query), std::move(reader), this);
    layout->addWidget(m_content, 1);
}

qint64 MachineDetailSheetPage::rowId() const
{
    return m_content->rowId();
}

void MachineDetailSheetPage::reload()
{
    m_content->reload();
}

QSize MachineDetailSheetPage::sizeHint() const
{
    const QWidget *host = window();
    // window() returns this page itself while it has no parent window; there is no outer height to
    // take a share of then.
    if (!host || host == this)
        return {kWidth, QWidget::sizeHint().height()};
    // The fraction is cut off: a window 755 high gives 679.5, hence 679.
    return {kWidth, int(host->height() * kHeightFactor)};
}

void MachineDetailSheetPage::_requestClose()
{
    // Whoever connects to closeRequested takes over closing; the page closes its sheet itself only
    // when nobody listens.
    if (isSignalConnected(QMetaMethod::fromSignal(&MachineDetailSheetPage::closeRequested)))
        emit closeRequested();
    else
        SheetTopBar::closeEnclosingSheet(this);
}

void MachineDetailSheetPage::showEvent(QShowEvent *event)
{
    // The height follows the window's: watch it, ahead of the sheet that places the panel
    // (filters installed later run first), so the new hint is there when it asks.
    if (QWidget *host = window(); host != this && host != m_watchedWindow) {
        // The page may have moved to another window since the last show; the old one must no
        // longer trigger updates here.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = host;
        host->installEventFilter(this);
        updateGeometry();
    }
    QWidget::showEvent(event);
}

bool MachineDetailSheetPage::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed, and passes on to the window as usual.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}
