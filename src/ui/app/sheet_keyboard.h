#pragma once

#include <QObject>

class ModalSheet;
class QWidget;

// The keyboard inside the modal sheets of a window. Escape closes the top sheet exactly as
// its close button does (the sheet's own reset runs, not only the closing transition), and
// Tab and Shift+Tab go round the top sheet's fields instead of slipping to the page behind
// the barrier, which takes no input while a sheet shows.
class SheetKeyboard final : public QObject {
    Q_OBJECT
public:
    // Watches `window` and every sheet shown over it; lives as the window's child.
    explicit SheetKeyboard(QWidget *window);

    // The sheet on top of the window (open, not closing), or nullptr.
    static ModalSheet *topSheet(const QWidget *window);
    // Closes the top sheet as its close button would; false when none is open.
    static bool closeTopSheet(QWidget *window);
    // Moves the focus to the next (or previous) field of the top sheet, going round; false
    // when no sheet is open.
    static bool focusNextInTopSheet(QWidget *window, bool next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
