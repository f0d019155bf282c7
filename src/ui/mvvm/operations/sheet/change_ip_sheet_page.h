#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class ChangeIpWidget;
class ChangeIpOperation;

// The sheet of the action "更改IP": 900 logical pixels wide, its body the ChangeIpWidget.
// Opening it gives the grid one row per selected miner; however it closes, the
// operation stops the LED watch and empties the sheet's state.
class ChangeIpSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kWidth = 900;

    explicit ChangeIpSheetPage(ChangeIpOperation *operation, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    ChangeIpWidget *widget() const { return m_widget; }

private:
    ChangeIpOperation *m_operation;
    ChangeIpWidget *m_widget = nullptr;
};
