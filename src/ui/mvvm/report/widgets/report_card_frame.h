#pragma once

#include "mvvm/report/widgets/report_card.h"

#include <QWidget>

class ReportEmptyState;

// Places the report card in a page's body. Compact: the full width less 8 pixels of margin
// and 1.2 times as wide as high, at the top. Wide: centred, at most kMaxWideWidth wide and
// as high as its content wants. Without values the compact body stays empty and the wide
// one shows the empty state.
class ReportCardFrame final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactMargin = 8;
    static constexpr int kWideMargin = 24;
    static constexpr int kMaxWideWidth = 1040;

    explicit ReportCardFrame(ReportCard::Mode mode, QWidget *parent = nullptr);

    // The groups of HomeViewModel::reportGroups(); empty when there is nothing to report.
    void setGroups(const QList<HomeViewModel::ReportGroup> &groups);

    ReportCard *card() const { return m_card; }
    // Only in the wide frame; nullptr in the compact one.
    ReportEmptyState *emptyState() const { return m_empty; }
    bool hasData() const { return m_hasData; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    ReportCard *m_card = nullptr;
    ReportEmptyState *m_empty = nullptr;
    bool m_hasData = false;
};
