/*
 * Lays out a head and a scrolling body whose rows come from the same makeRow(), so that one set of
 * shares sizes both. setRows() replaces the rows as a whole, then widens the control columns in
 * rows and head together. Each row carries its index as a property, which the event filter reads
 * to report a click. The empty text is also decided in setRows(), so its key has to be set before
 * that call.
 */
#include "mvvm/pc_setting/widgets/setting_table.h"

#include "style/theme.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

SettingDivider::SettingDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor line = Theme::instance()->scheme().outline;
    // Replaces the alpha of the scheme's colour with 35 percent, so the line stays fainter than a
    // full outline.
    line.setAlphaF(0.35);
    p.fillRect(rect(), line);
}

SettingTable::SettingTable(const QList<QPair<QString, int>> &columns, QWidget *parent)
    : QWidget(parent), m_columns(columns)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QList<QWidget *> titles;
    for (const auto &[key, share] : columns) {
        Q_UNUSED(share)
        auto *title = new TextWidget(QString());
        title->setTextKey(key);
        title->setTextStyle(14, QFont::DemiBold);
        title->setOverflow(TextWidget::Overflow::Ellipsis);
        title->setMaxLines(1);
        titles.append(title);
    }
    // makeRow() reads m_columns, which the initializer list has already filled, and gives the
    // parentless titles their parent.
    QWidget *head = makeRow(titles);
    m_head = head;
    head->setFixedHeight(40);
    column->addWidget(head);
    column->addWidget(new SettingDivider(this));

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    // This stretch stays the last item of the body and pushes the rows to the top when they do not
    // fill it.
    m_bodyLayout->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    // The page shows through: setWidget() made the body paint its own background.
    m_body->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
}

QWidget *SettingTable::makeRow(const QList<QWidget *> &cells)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(12);
    for (int i = 0; i < m_columns.size(); ++i) {
        // A missing or null cell gets an empty widget, so the cells after it keep their column.
        // The loop runs over the columns, so a row must not bring more cells than there are
        // columns.
        QWidget *cell = i < cells.size() && cells.at(i) ? cells.at(i) : new QWidget;
        // Parenting the cells in column order matters: _fitControlColumns() takes the i-th child
        // of a row for column i.
        cell->setParent(row);
        // Every cell may shrink below its natural width: the shares alone set the columns.
        cell->setMinimumWidth(0);
        QSizePolicy policy = cell->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(m_columns.at(i).second);
        cell->setSizePolicy(policy);
        // Stretch divides what margins and gaps leave. Shares 2, 1, 1 in a row 400 wide: 400 - 16
        // - 24 = 360, so 180, 90 and 90, as long as no control column needs more.
        layout->addWidget(cell, m_columns.at(i).second, Qt::AlignVCenter);
    }
    return row;
}

void SettingTable::setRows(const QList<QList<QWidget *>> &rows)
{
    // A row's own switch or button may be what asked for the new rows: its click is still
    // running, so the old rows go once control is back in the event loop.
    for (QWidget *old : std::as_const(m_rows)) {
        // Hidden and out of the layout at once, so the old rows take no space beside the new ones
        // while they wait for deletion.
        old->hide();
        m_bodyLayout->removeWidget(old);
        old->deleteLater();
    }
    m_rows.clear();
    if (m_empty) {
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    // Counts the entries given, so the empty text is not a row here.
    m_rowCount = int(rows.size());
    int index = 0;
    for (const QList<QWidget *> &cells : rows) {
        QWidget *row = makeRow(cells);
        row->setFixedHeight(kRowHeight);
        // Indices start at 0 again with each call, in step with m_rows, so a clicked index also
        // fits row().
        row->setProperty("settingRow", index++);
        row->installEventFilter(this);
        // Inserts before the closing stretch: with two rows the layout holds three items, and the
        // third row goes in at index 2.
        m_bodyLayout->insertWidget(m_bodyLayout->count() - 1, row);
        m_rows.append(row);
    }
    // Needs m_rows complete, as the widest control of a column may be in any row. It also runs
    // without rows, which resets the head to the plain shares.
    _fitControlColumns();
    if (rows.isEmpty() && !m_emptyKey.isEmpty()) {
        auto *empty = new TextWidget(QString());
        empty->setTextKey(m_emptyKey);
        empty->setTextStyle(14);
        empty->setAlignment(Qt::AlignCenter);
        QColor muted = Theme::instance()->scheme().onSurfaceVariant;
        empty->setColor(muted);
        empty->setContentsMargins(0, 24, 0, 0);
        m_empty = empty;
        m_bodyLayout->insertWidget(0, empty);
    }
}

void SettingTable::_fitControlColumns()
{
    // Texts give way (they are cut with an ellipsis); a column of controls keeps the width its
    // widest controls need, in the head too, so a narrow window never cuts a switch in half.
    QList<int> widths(m_columns.size(), 0);
    for (QWidget *row : std::as_const(m_rows)) {
        const QList<QWidget *> cells = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < cells.size() && i < widths.size(); ++i) {
            // Text cells leave their column at 0. So does an empty filler, whose minimum size hint
            // is -1. Switches needing 44 and 60 in one column make it 60.
            if (!qobject_cast<TextWidget *>(cells.at(i)))
                widths[i] = qMax(widths[i], cells.at(i)->minimumSizeHint().width());
        }
    }
    QList<QWidget *> all = m_rows;
    all.append(m_head);
    for (QWidget *row : std::as_const(all)) {
        const QList<QWidget *> cells = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The minimum is written to the head and to rows with smaller controls too; otherwise
        // their columns would no longer line up.
        for (int i = 0; i < cells.size() && i < widths.size(); ++i)
            cells.at(i)->setMinimumWidth(widths.at(i));
    }
}

QWidget *SettingTable::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

void SettingTable::setEmptyKey(const QString &key)
{
    m_emptyKey = key;
}

// Installed on the rows, it sees a release on the row itself or one that a cell left unhandled. A
// control that accepts the release keeps it from the row.
bool SettingTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *row = qobject_cast<QWidget *>(watched);
        // A release goes to the widget that took the press even when the pointer has left it, so
        // dragging off the row before letting go does not count as a click.
        if (row && mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint()))
            emit rowClicked(row->property("settingRow").toInt());
    }
    return QWidget::eventFilter(watched, event);
}
