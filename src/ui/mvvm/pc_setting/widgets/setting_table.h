#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// A thin horizontal line in the theme's outline colour.
class SettingDivider final : public QWidget {
    Q_OBJECT
public:
    explicit SettingDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The list of a settings page: a head of column titles (translation keys) with their
// shares of the width, a divider, then one row per entry in a scrolling area. Every row
// shares the head's column widths, so the columns line up.
class SettingTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    // Columns: (title key, share of the width).
    explicit SettingTable(const QList<QPair<QString, int>> &columns, QWidget *parent = nullptr);

    // Replaces every row. Each row is one widget per column (taken over; nullptr leaves the
    // cell empty).
    void setRows(const QList<QList<QWidget *>> &rows);
    int rowCount() const { return m_rowCount; }
    // The row widget holding the cells of row `index` (nullptr when out of range).
    QWidget *row(int index) const;
    // The control of that name in row `index` (nullptr when there is none).
    template <typename T> T *control(int index, const QString &name) const
    {
        QWidget *widget = row(index);
        return widget ? widget->findChild<T *>(name) : nullptr;
    }
    // Shown in place of the rows while there are none (translation key; empty: nothing).
    void setEmptyKey(const QString &key);

    QScrollArea *scrollArea() const { return m_scroll; }

signals:
    // A click on the free space of a row (not on one of its controls).
    void rowClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeRow(const QList<QWidget *> &cells);
    void _fitControlColumns();

    QList<QPair<QString, int>> m_columns;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_head = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QList<QWidget *> m_rows;
    QWidget *m_empty = nullptr;
    QString m_emptyKey;
    int m_rowCount = 0;
};
