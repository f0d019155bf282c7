#pragma once

#include "mvvm/operations/operation.h"

#include <QObject>
#include <QPointer>

#include <optional>

class HomeOperations;
class ModalSheet;
class SheetStack;
class QWidget;

// Shows the sheets of a screen's operations over its window: a dialog in the wide layout, a
// bottom sheet in the compact one (the window's width decides). One operation sheet at a
// time; however it goes (its close button, a click outside, Escape, the operation done), the
// operations forget their sheet state at once, not after the closing transition.
class OperationSheets final : public QObject {
    Q_OBJECT
public:
    // `sheets` is the screen's stack of open sheets (it outlives this object).
    OperationSheets(HomeOperations *operations, SheetStack *sheets, QWidget *host);

    // The operation sheet on display, or nullptr; its operation in operation().
    QWidget *sheet() const { return m_sheet; }
    std::optional<Operation> operation() const;
    // Opens the sheet of an operation (nothing for a direct one).
    void show(Operation operation);
    // Closes the operation sheet on display, if any.
    void close();

private:
    HomeOperations *m_operations;
    SheetStack *m_sheets;
    QWidget *m_host;
    QPointer<QWidget> m_sheet;
    Operation m_operation = Operation::LedOn;
};
