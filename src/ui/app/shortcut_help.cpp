/*
 * Builds a two-column grid of shortcut keys and their translated descriptions and shows it in a
 * modal sheet. The rows are filled through the translation binding, which rebuilds them from
 * ShortcutList. The sheet's own children are searched before a new one is made, so no separate
 * pointer to an open list has to be kept.
 */
#include "app/shortcut_help.h"

#include "i18n/tr.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"
#include "widget/shortcut_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

ShortcutHelp::ShortcutHelp(QWidget *parent) : SheetPage(QStringLiteral("快捷键"), kMinWidth, kMaxWidth, parent)
{
    setObjectName(QStringLiteral("shortcutHelp"));
    auto *table = new QWidget;
    m_grid = new QGridLayout(table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(24);
    m_grid->setVerticalSpacing(10);
    m_grid->setColumnStretch(1, 1);
    body()->addWidget(table);
    body()->addStretch(1);
    // _fill is reached only through this binding and writes into m_grid, so the grid has to exist
    // before this line.
    Tr::bind(this, [this] { _fill(); });
}

void ShortcutHelp::_fill()
{
    // takeAt hands over the layout item but leaves its label alive under the table, so both are
    // deleted; the label goes first because it is reached through the item.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int row = 0;
    for (const ShortcutList::Entry &entry : ShortcutList::entries()) {
        auto *keys = new QLabel(entry.keys.toString(QKeySequence::NativeText));
        keys->setObjectName(QStringLiteral("shortcutKeys"));
        QFont bold = keys->font();
        bold.setBold(true);
        keys->setFont(bold);
        auto *text = new QLabel(Tr::t(entry.descriptionKey));
        text->setObjectName(QStringLiteral("shortcutText"));
        text->setWordWrap(true);
        m_grid->addWidget(keys, row, 0, Qt::AlignLeft | Qt::AlignTop);
        m_grid->addWidget(text, row, 1);
        ++row;
    }
}

QList<QPair<QString, QString>> ShortcutHelp::rows() const
{
    QList<QPair<QString, QString>> result;
    // QGridLayout does not lower its row count when items are taken out, so positions may be empty
    // after a refill; the null checks below skip them.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QLayoutItem *keys = m_grid->itemAtPosition(row, 0);
        QLayoutItem *text = m_grid->itemAtPosition(row, 1);
        auto *keysLabel = keys ? qobject_cast<QLabel *>(keys->widget()) : nullptr;
        auto *textLabel = text ? qobject_cast<QLabel *>(text->widget()) : nullptr;
        if (keysLabel && textLabel)
            result.append({keysLabel->text(), textLabel->text()});
    }
    return result;
}

ModalSheet *ShortcutHelp::showOver(QWidget *window)
{
    if (!window)
        return nullptr;
    for (ModalSheet *sheet : window->findChildren<ModalSheet *>(Qt::FindDirectChildrenOnly)) {
        // A sheet that is already closing does not count, so a request made during its closing
        // transition opens a fresh list.
        if (!sheet->isDismissing() && qobject_cast<ShortcutHelp *>(sheet->content()))
            return sheet;
    }
    auto *page = new ShortcutHelp;
    ModalSheet *sheet = ResponsiveWidget::showModalSheet(window, page);
    connect(page, &SheetPage::closeRequested, sheet, &ModalSheet::dismiss);
    return sheet;
}
