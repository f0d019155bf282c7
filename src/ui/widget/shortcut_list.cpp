/*
 * Holds one fixed table that ties each action to its key sequence and the translation key of its
 * description. The lookups and the tooltips read that table, so an entry changed there changes in
 * both.
 */
#include "widget/shortcut_list.h"

#include "i18n/tr.h"

#include <QWidget>

const QList<ShortcutList::Entry> &ShortcutList::entries()
{
    static const QList<Entry> list{
        {Action::Search, QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("快捷键搜索")},
        {Action::Rescan, QKeySequence(Qt::Key_F5), QStringLiteral("快捷键重新扫描")},
        {Action::CloseSheet, QKeySequence(Qt::Key_Escape), QStringLiteral("快捷键关闭弹窗")},
        {Action::SelectPage, QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("快捷键全选本页")},
        {Action::Export, QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("快捷键导出")},
        {Action::Settings, QKeySequence(Qt::CTRL | Qt::Key_Comma), QStringLiteral("快捷键设置")},
        {Action::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q), QStringLiteral("快捷键退出")},
        {Action::Help, QKeySequence(Qt::Key_F1), QStringLiteral("快捷键列表")},
    };
    return list;
}

QKeySequence ShortcutList::keys(Action action)
{
    // The first entry for the action wins; an action without one gets an empty sequence, whose
    // text is empty too.
    for (const Entry &entry : entries()) {
        if (entry.action == action)
            return entry.keys;
    }
    return {};
}

QString ShortcutList::keysText(Action action)
{
    return keys(action).toString(QKeySequence::NativeText);
}

void ShortcutList::bindToolTip(QWidget *widget, const QString &textKey, Action action)
{
    // Captured by value, since the function runs again at language changes, long after this call
    // has returned.
    Tr::bind(widget, [widget, textKey, action] {
        widget->setToolTip(Tr::t(textKey) + QStringLiteral(" (") + keysText(action) + QLatin1Char(')'));
    });
}
