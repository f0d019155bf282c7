#pragma once

#include <QList>
#include <QPointer>

class ModalSheet;
class QWidget;

// The modal sheets a page opened over its window, in opening order, so that "close the top
// sheet" closes the latest one still open. Sheets delete themselves after closing; the
// stack only watches them.
class SheetStack final {
public:
    // Presents `content` over the window of `host` (ResponsiveWidget::showModalSheet).
    ModalSheet *present(QWidget *host, QWidget *content);
    // Sheets still open (not closing), oldest first.
    QList<ModalSheet *> openSheets() const;
    ModalSheet *topSheet() const;
    // Dismisses the latest open sheet; false when none is open.
    bool closeTopSheet();
    // Dismisses the open sheet showing `content`, if any.
    void dismissSheetOf(QWidget *content);

private:
    QList<QPointer<ModalSheet>> m_sheets;
};
