#pragma once

#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"

#include <QWidget>

class ModalSheetTitle;

// The machine detail sheet: the top bar (title "详情", close button) over DetailContent.
// 700 logical pixels wide and 90 % of the window high when presented with
// ResponsiveWidget::showModalSheet.
class MachineDetailSheetPage final : public QWidget {
    Q_OBJECT
public:
    using DetailQuery = DetailContent::DetailQuery;
    using RowReader = DetailContent::RowReader;

    static constexpr int kWidth = 700;
    static constexpr double kHeightFactor = 0.9; // of the window

    // Reads the row through the registered DbService.
    MachineDetailSheetPage(qint64 rowId, DetailQuery query, QWidget *parent = nullptr);
    // Reads the row through `reader` (tests, previews).
    MachineDetailSheetPage(qint64 rowId, DetailQuery query, RowReader reader, QWidget *parent = nullptr);

    DetailContent *content() const { return m_content; }
    qint64 rowId() const;
    // Re-reads the stored row (after the controller refreshed "machine_detail_sheet_page").
    void reload();

    QSize sizeHint() const override;
    // The height is the window's share, not what the content would take at a width.
    bool hasHeightForWidth() const override { return false; }

signals:
    // The close button was pressed. Without a receiver the page closes its own sheet.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _requestClose();

    DetailContent *m_content = nullptr;
    QPointer<QWidget> m_watchedWindow;
};
