#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class UpgradeOperation;
class UpgradeWidget;

// The sheet of the action "升级": 900 logical pixels wide, its body the upgrade view.
class UpgradeSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kWidth = 900;

    explicit UpgradeSheetPage(UpgradeOperation *operation, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    UpgradeWidget *upgradeWidget() const { return m_widget; }

private:
    UpgradeOperation *m_operation;
    UpgradeWidget *m_widget = nullptr;
};
