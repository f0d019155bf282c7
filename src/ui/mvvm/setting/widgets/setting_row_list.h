#pragma once

#include <QList>
#include <QScrollArea>

class QToolButton;
class QVBoxLayout;
class SettingRow;
class TextWidget;

// The scrolling list of the compact settings' list pages: rows one under the other, and
// "暂无数据" in their place when there are none. Rows are replaced whole on every change.
class SettingRowList final : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingRowList(int topMargin, QWidget *parent = nullptr);

    // Takes the new rows; the old ones go on the next event-loop pass, since the row being
    // tapped is usually the one that asked for the new list.
    void replaceRows(const QList<SettingRow *> &rows);
    int rowCount() const { return int(m_rows.size()); }
    SettingRow *row(int index) const { return m_rows.value(index); }
    // The row's delete button (RowIconButton::makeDelete), or null.
    QToolButton *deleteButton(int index) const;

private:
    QVBoxLayout *m_list = nullptr;
    TextWidget *m_empty = nullptr;
    QList<SettingRow *> m_rows;
};
