/*
 * Builds a vertical scroll page with the rows on top, a text for the empty case below them and a
 * stretch at the end. replaceRows() swaps the whole set, and m_rows holds the current one for
 * lookups by index.
 */
#include "mvvm/setting/widgets/setting_row_list.h"

#include "i18n/tr.h"
#include "mvvm/setting/widgets/row_icon_button.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "widget/text_widget.h"

#include <QToolButton>
#include <QVBoxLayout>

SettingRowList::SettingRowList(int topMargin, QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, topMargin, 0, 8);
    column->setSpacing(0);
    // Rows get a layout of their own, so appending to it keeps them above the empty text and the
    // stretch.
    m_list = new QVBoxLayout;
    m_list->setSpacing(0);
    column->addLayout(m_list);
    m_empty = new TextWidget(QString(), content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(16, 24, 16, 24);
    column->addWidget(m_empty);
    column->addStretch(1);
    setWidget(content);
}

void SettingRowList::replaceRows(const QList<SettingRow *> &rows)
{
    for (SettingRow *old : std::as_const(m_rows)) {
        // Hidden at once because a layout skips hidden widgets; otherwise old and new rows would
        // share the column until the deletion.
        old->hide();
        old->deleteLater();
    }
    m_rows = rows;
    for (SettingRow *row : rows)
        m_list->addWidget(row);
    m_empty->setText(rows.isEmpty() ? Tr::t(QStringLiteral("暂无数据")) : QString());
}

QToolButton *SettingRowList::deleteButton(int index) const
{
    // An index out of range yields null from QList::value(), hence the test.
    SettingRow *r = row(index);
    return r ? r->findChild<QToolButton *>(RowIconButton::kDeleteName) : nullptr;
}
