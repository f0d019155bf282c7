#pragma once

#include "widget/sheet_page.h"

class ModalSheet;
class QGridLayout;

// The list of the keyboard shortcuts (F1): each key with what it does, in the current
// language. A sheet like the others: its close button, a click outside or Escape close it.
class ShortcutHelp final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 420;
    static constexpr int kMaxWidth = 560;

    explicit ShortcutHelp(QWidget *parent = nullptr);

    // Shows the list over `window`; when it shows already, that sheet is returned.
    static ModalSheet *showOver(QWidget *window);

    // The rows shown: the keys as the platform writes them and the translated description.
    QList<QPair<QString, QString>> rows() const;

private:
    void _fill();

    QGridLayout *m_grid = nullptr;
};
