#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The pager under the machine table: first, previous, five page numbers, next and last
// buttons, then "Total: " and the row count; at the right a drop-down of rows per page
// (15, 30, 50, 100, 200; starts at 15). Page indexes count from 0.
//
// A move by the buttons makes the page current and emits pageNavigationEnd; setCurrentPage
// only shows a page. Choosing rows per page emits rowsPerPageChanged (the owner then loads
// page 1 and sets the page count again).
//
// Too narrow for one row, the total and the drop-down go under the page buttons.
class CustomDataPager final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVisiblePageButtons = 5;
    static constexpr int kPartGap = 12;
    static const QList<int> &rowsPerPageChoices();

    explicit CustomDataPager(QWidget *parent = nullptr);

    void setTotalCount(int count);
    int totalCount() const { return m_totalCount; }
    // At least 1.
    void setPageCount(int count);
    int pageCount() const { return m_pageCount; }
    void setCurrentPage(int index0);
    int currentPage() const { return m_currentPage; }
    int rowsPerPage() const;
    // Shows a value without emitting rowsPerPageChanged (must be one of the choices).
    void setRowsPerPage(int value);

    // The page numbers on the buttons now, from 0 (for the tests).
    QList<int> visiblePages() const;
    // Moves as the buttons do: sets the page and emits pageNavigationEnd when it changed.
    void navigateTo(int index0);

    // Number of pages for `total` rows: 1 when either is 0, else total / rowsPerPage rounded up.
    static int calculatePageCount(int total, int rowsPerPage);

    // The width the pager needs on one row; below it the total goes under the page buttons.
    int lineWidth() const;
    bool isStacked() const;
    QSize minimumSizeHint() const override;

signals:
    void pageNavigationEnd(int newIndex0);
    void rowsPerPageChanged(int value);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _build();
    void _arrange(int width);
    void _refresh();
    void _restyle();
    QToolButton *_navButton(const QString &name);

    QBoxLayout *m_layout = nullptr;
    QWidget *m_nav = nullptr;
    QWidget *m_tail = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QList<QToolButton *> m_pageButtons;
    QLabel *m_total = nullptr;
    QComboBox *m_rowsPerPage = nullptr;
    int m_totalCount = 0;
    int m_pageCount = 1;
    int m_currentPage = 0;
};
