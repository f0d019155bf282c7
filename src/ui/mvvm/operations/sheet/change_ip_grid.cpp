/*
 * Builds a read-only table inside the outlined panel and keeps its line colours in step with the
 * theme. Rows handed to setRows() go to the table model, which the view displays; the grid keeps
 * no copy of its own. Column widths follow the panel, so there is no horizontal scrolling.
 */
#include "mvvm/operations/sheet/change_ip_grid.h"

#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/sheet/change_ip_table_model.h"
#include "style/app_theme.h"
#include "style/theme.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kNarrowColumn = 70;

} // namespace

ChangeIpGrid::ChangeIpGrid(QWidget *parent) : ChangeIpBox(parent)
{
    setObjectName(ChangeIpOperation::kGrid);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);

    m_model = new ChangeIpTableModel(this);
    m_table = new QTableView(this);
    // Set before the header is configured, because the per-column calls below need the model's
    // columns to exist as header sections.
    m_table->setModel(m_model);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed rows all take the default section size, so contents do not change their height.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = m_table->horizontalHeader();
    header->setFixedHeight(kHeaderHeight);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // This applies to every column, so it has to come before the two Fixed calls, which it would
    // otherwise undo. The fixed pair takes 2 x 70 = 140 pixels; in a table 440 wide the stretched
    // columns share the remaining 300.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ChangeIpTableModel::Order, QHeaderView::Fixed);
    header->setSectionResizeMode(ChangeIpTableModel::Led, QHeaderView::Fixed);
    header->resizeSection(ChangeIpTableModel::Order, kNarrowColumn);
    header->resizeSection(ChangeIpTableModel::Led, kNarrowColumn);
    column->addWidget(m_table);

    connect(Theme::instance(), &Theme::changed, this, &ChangeIpGrid::_restyle);
    // The signal reports later changes, so the first style has to be applied by hand.
    _restyle();
}

void ChangeIpGrid::setRows(const QList<ChangeIpModel> &rows)
{
    m_model->setRows(rows);
}

void ChangeIpGrid::_restyle()
{
    // Hairlines: the tertiary colour at half strength reads as a half-pixel line.
    QColor line = Theme::instance()->scheme().tertiary;
    line.setAlphaF(0.5);
    // A single arg() call fills all three %1 places, so the grid lines and the header borders get
    // the same colour.
    m_table->setStyleSheet(
        QStringLiteral("QTableView { background: transparent; gridline-color: %1; border: none; }"
                       "QHeaderView { background: transparent; }"
                       "QHeaderView::section { background: transparent; border: none; border-right: 1px solid %1;"
                       " border-bottom: 1px solid %1; font-weight: 600; }"
                       "QHeaderView::section:last { border-right: none; }")
            .arg(AppTheme::css(line)));
}
