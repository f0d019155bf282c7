/*
 * Lays out the search box and the action buttons, passes the button clicks on as signals and
 * switches between one line and two. _arrange() makes that choice by comparing the row's width
 * with what the search and the unwrapped buttons need. It runs on a resize, on a layout request
 * and from setScanning(), since these can change one side of that comparison. The last progress
 * numbers are kept so that a language change can write the sentence again.
 */
#include "mvvm/pc_home/widgets/home_header_row.h"

#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/flow_layout.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "widget/shortcut_list.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

HomeHeaderRow::HomeHeaderRow(QWidget *parent) : QWidget(parent)
{
    m_search = new PcSearchWidget;
    m_rescan = new QPushButton;
    m_rescan->setObjectName(QStringLiteral("homeRescanButton"));
    Tr::bindText(m_rescan, QStringLiteral("重新扫描"));
    m_stop = new QPushButton;
    m_stop->setObjectName(QStringLiteral("homeStopScanButton"));
    Tr::bindText(m_stop, QStringLiteral("停止"));
    Tr::bindToolTip(m_stop, QStringLiteral("停止扫描"));
    // The stop button starts hidden, like the progress words below; setScanning() shows the one
    // and setScanProgress() the other.
    m_stop->hide();
    m_customColumns = new QPushButton;
    m_customColumns->setObjectName(QStringLiteral("homeCustomColumnsButton"));
    Tr::bindText(m_customColumns, QStringLiteral("自定义列"));
    m_export = new QPushButton;
    m_export->setObjectName(QStringLiteral("homeExportButton"));
    Tr::bindText(m_export, QStringLiteral("导出"));
    ShortcutList::bindToolTip(m_rescan, QStringLiteral("重新扫描"), ShortcutList::Action::Rescan);
    ShortcutList::bindToolTip(m_export, QStringLiteral("导出CSV"), ShortcutList::Action::Export);
    ShortcutList::bindToolTip(m_search->lineEdit(), QStringLiteral("搜索IP"), ShortcutList::Action::Search);

    m_scanStatus = new QLabel;
    m_scanStatus->setObjectName(QStringLiteral("homeScanStatus"));
    m_scanStatus->hide();
    // The progress words sit with the buttons, vertically centred on them.
    m_scanStatus->setMinimumHeight(m_rescan->sizeHint().height());
    m_actions = new QWidget;
    m_actions->setObjectName(QStringLiteral("homeHeaderActions"));
    m_flow = new FlowLayout(m_actions, kButtonGap, kButtonGap / 2);
    // The order of adding is the order on screen and matches the tab chain set further down.
    m_flow->addWidget(m_scanStatus);
    m_flow->addWidget(m_rescan);
    m_flow->addWidget(m_stop);
    m_flow->addWidget(m_customColumns);
    m_flow->addWidget(m_export);

    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_search);
    // Pushes the buttons to the right; takes no height once they go under the search.
    m_layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
    m_layout->addWidget(m_actions, 0, Qt::AlignVCenter);
    // The search field and its button come first, then the buttons as they stand.
    QWidget *searchEnd = m_search->lineEdit();
    // The submit button is looked up by its object name. If none is found, the chain goes straight
    // from the field to the rescan button.
    if (auto *submit = m_search->findChild<QPushButton *>(QStringLiteral("pcSearchSubmit"))) {
        // setTabOrder() links just two widgets, so each call has to start from the one where the
        // previous call ended.
        QWidget::setTabOrder(searchEnd, submit);
        searchEnd = submit;
    }
    QWidget::setTabOrder(searchEnd, m_rescan);
    QWidget::setTabOrder(m_rescan, m_stop);
    QWidget::setTabOrder(m_stop, m_customColumns);
    QWidget::setTabOrder(m_customColumns, m_export);

    connect(m_rescan, &QPushButton::clicked, this, &HomeHeaderRow::rescanPressed);
    connect(m_stop, &QPushButton::clicked, this, &HomeHeaderRow::stopPressed);
    connect(m_customColumns, &QPushButton::clicked, this, &HomeHeaderRow::customColumnsPressed);
    connect(m_export, &QPushButton::clicked, this, &HomeHeaderRow::exportPressed);
    // isVisibleTo() tells whether the label would show if this row did. isVisible() would be false
    // while the page is hidden, and a language change then would hide the progress of a running
    // scan.
    Tr::bind(this, [this] { setScanProgress(m_scanStatus->isVisibleTo(this), m_done, m_total, m_found); });
}

// Touches the words alone; the buttons follow setScanning(), so a caller has to use both when a
// scan starts or ends.
void HomeHeaderRow::setScanProgress(bool scanning, int done, int total, int found)
{
    m_done = done;
    m_total = total;
    m_found = found;
    m_scanStatus->setVisible(scanning);
    m_scanStatus->setText(Tr::t(QStringLiteral("扫描进度"), {{QStringLiteral("done"), QString::number(done)},
                                                             {QStringLiteral("total"), QString::number(total)},
                                                             {QStringLiteral("found"), QString::number(found)}}));
}

void HomeHeaderRow::setScanning(bool scanning)
{
    m_rescan->setEnabled(!scanning);
    m_stop->setVisible(scanning);
    // Showing or hiding the stop button changes the width of the button line, so the row is
    // arranged again at once.
    _arrange(width());
}

bool HomeHeaderRow::isStacked() const
{
    // The layout's direction is the one record of the stacked state, so there is no flag to keep
    // in step with it.
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

QSize HomeHeaderRow::minimumSizeHint() const
{
    // The larger of the two widths, not their sum, because the parts can go one under the other.
    const int width = std::max(m_search->minimumSizeHint().width(), m_flow->minimumSize().width());
    return {width, QWidget::minimumSizeHint().height()};
}

bool HomeHeaderRow::event(QEvent *event)
{
    // A button's text changed (the language) or the progress words came or went: the line
    // they need is measured again before the row is laid out.
    if (event->type() == QEvent::LayoutRequest)
        _arrange(width());
    return QWidget::event(event);
}

void HomeHeaderRow::resizeEvent(QResizeEvent *event)
{
    _arrange(width());
    QWidget::resizeEvent(event);
}

int HomeHeaderRow::_actionsLineWidth() const
{
    int width = 0;
    for (int i = 0; i < m_flow->count(); ++i) {
        const QLayoutItem *item = m_flow->itemAt(i);
        // Hidden buttons count as empty items and add neither width nor gap. Shown items of 80, 60
        // and 50 with a spacing of 10 give 80 + 70 + 60 = 210.
        if (!item->isEmpty())
            width += (width > 0 ? m_flow->horizontalSpacing() : 0) + item->sizeHint().width();
    }
    return width;
}

void HomeHeaderRow::_arrange(int width)
{
    const int line = _actionsLineWidth();
    // With a search 300 wide and a button line of 400, the row stacks below 710 and stays on one
    // line from 710 up.
    const bool stacked = width < m_search->sizeHint().width() + kButtonGap + line;
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Beside the search the buttons keep one line; under it they wrap to the row's width.
    const int minimum = stacked ? 0 : line;
    // The minimum is compared too, since the line can grow or shrink without a change of
    // direction. Returning when nothing changed also ends the cycle: the calls below cause a
    // layout request, which comes back here through event().
    if (direction == m_layout->direction() && m_actions->minimumWidth() == minimum)
        return;
    m_layout->setDirection(direction);
    m_layout->setSpacing(stacked ? kButtonGap / 2 : 0); // twice: before and after the spacer
    // A minimum of the full line keeps the layout from squeezing the buttons into a wrap beside
    // the search; zero lets them wrap under it.
    m_actions->setMinimumWidth(minimum);
    updateGeometry();
}
