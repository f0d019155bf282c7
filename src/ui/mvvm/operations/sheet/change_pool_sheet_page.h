#pragma once

#include "widget/sheet_page.h"

#include <QList>
#include <QStringList>

class ChangePoolCard;
class ChangePoolOperation;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class TextWidget;

// The pool change sheet (body "change_pool_sheet_page"): one card per stored pool
// configuration, the chosen one outlined, scrolling above an action bar that stays at the
// bottom: the worker name form (worker.ip or worker) and the button, "保存" or, while no
// configuration exists, "新建矿池". Everything the operator does goes to the operation;
// the sheet shows the operation's state after each refresh.
class ChangePoolSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 400;
    static constexpr int kMaxWidth = 560;
    static constexpr double kMaxHeightFactor = 0.85;
    static constexpr int kCardSpacing = 10;
    static constexpr int kMargin = 16;
    static constexpr int kRadioSpacing = 15;

    explicit ChangePoolSheetPage(ChangePoolOperation *operation, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    // The cards in list order.
    const QList<ChangePoolCard *> &cards() const { return m_cards; }
    // The radio button of a workType value (1 worker.ip, 2 worker).
    QRadioButton *workTypeButton(int workType) const;
    QPushButton *actionButton() const { return m_action; }
    QWidget *actionBar() const { return m_actionBar; }

    QSize sizeHint() const override;

private:
    // Makes the cards again when the configurations differ from the ones shown.
    void _syncCards();
    void _retranslate();
    void buildWorkerType(QWidget *bar);

    ChangePoolOperation *m_operation;
    QWidget *m_cardBox = nullptr;
    QList<ChangePoolCard *> m_cards;
    QWidget *m_actionBar = nullptr;
    TextWidget *m_workerLabel = nullptr;
    QButtonGroup *m_workTypes = nullptr;
    QPushButton *m_action = nullptr;
};
