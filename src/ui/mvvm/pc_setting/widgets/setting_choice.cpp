/*
 * Keeps a list of items beside the combo box's own entries, index for index, and looks values up
 * in that list. Changes made by code run with signals blocked, while a choice by the user arrives
 * through activated and leaves as picked. A language change rewrites the labels in place, so the
 * selection stays.
 */
#include "mvvm/pc_setting/widgets/setting_choice.h"

#include "i18n/tr.h"

#include <QEvent>
#include <QSignalBlocker>

SettingChoice::SettingChoice(int width, QWidget *parent) : QComboBox(parent)
{
    if (width > 0)
        setFixedWidth(width);
    setMinimumHeight(36);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated, unlike currentIndexChanged, comes from the user's choice, also when the same
    // entry is chosen again.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            emit picked(m_items.at(index).value);
    });
}

void SettingChoice::setItems(const QList<Item> &items, const QVariant &current)
{
    const QSignalBlocker block(this);
    m_items = items;
    clear();
    for (const Item &item : items)
        addItem(item.translate ? Tr::t(item.label) : item.label, item.value);
    // Adding to an emptied combo box selects its first entry, so the index is set in any case; -1
    // clears it.
    setCurrentIndex(indexOfValue(current));
}

void SettingChoice::setValue(const QVariant &value)
{
    const QSignalBlocker block(this);
    setCurrentIndex(indexOfValue(value));
}

QVariant SettingChoice::value() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_items.size() ? m_items.at(index).value : QVariant();
}

int SettingChoice::indexOfValue(const QVariant &value) const
{
    if (!value.isValid())
        return -1;
    // With duplicate values the first item wins.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).value == value)
            return i;
    }
    return -1;
}

bool SettingChoice::pick(const QVariant &value)
{
    const int index = indexOfValue(value);
    if (index < 0)
        return false;
    // setValue() blocks signals, so activated is emitted by hand; the constructor's handler then
    // turns it into picked.
    setValue(value);
    emit activated(index);
    return true;
}

void SettingChoice::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QComboBox::changeEvent(event);
}

void SettingChoice::retranslate()
{
    for (int i = 0; i < m_items.size() && i < count(); ++i) {
        if (m_items.at(i).translate)
            setItemText(i, Tr::t(m_items.at(i).label));
    }
}
