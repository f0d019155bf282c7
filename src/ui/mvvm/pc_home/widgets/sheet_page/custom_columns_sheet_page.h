#pragma once

#include "model/custom_columns_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class ToggleChip;

// The column chooser: a sheet with the title "自定义列", a close button and one toggle chip
// per optional column of the machine table (19, in the grid's order), labelled with the
// column's translated header without unit. A chip is selected while its column's flag is
// true; toggling one emits the whole choice with that flag flipped at once, so the grid
// follows while the sheet stays open.
//
// Presented with ResponsiveWidget::showModalSheet: as a dialog it is 560 logical pixels
// wide (never less than 400 while there is room) and at most 90 % of the window high.
class CustomColumnsSheetPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 400;
    static constexpr int kMaxWidth = 560;
    static constexpr double kMaxHeightFactor = 0.9; // of the window
    static constexpr int kChipSpacing = 8;

    explicit CustomColumnsSheetPage(const CustomColumnsModel &model, QWidget *parent = nullptr);

    // Shows another choice (e.g. after the controller stored it) without emitting.
    void setModel(const CustomColumnsModel &model);
    const CustomColumnsModel &model() const { return m_model; }

    // The chip of a grid column ("ghsavg", "dna", ...), nullptr for a column without one.
    QAbstractButton *chip(const QString &columnName) const;

    QSize sizeHint() const override;

signals:
    void customColumnsChanged(const CustomColumnsModel &model);
    // The close button was pressed. Without a receiver the page closes its own sheet.
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _buildChips(QWidget *body);
    void _retranslate();
    void _syncChips();
    void _onChipToggled(const QString &columnName, bool checked);
    void _requestClose();
    void _limitHeight();

    CustomColumnsModel m_model;
    QHash<QString, ToggleChip *> m_chips;
    QPointer<QWidget> m_watchedWindow;
};
