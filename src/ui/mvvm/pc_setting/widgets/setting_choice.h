#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>

// A drop-down choice of the settings. Each item has a label and a value; labels marked as
// translation keys follow language changes. Only a pick by the operator is reported
// (picked), never a change made by setItems or setValue.
class SettingChoice final : public QComboBox {
    Q_OBJECT
public:
    struct Item {
        QString label;
        QVariant value;
        bool translate = false; // label is a translation key
    };

    explicit SettingChoice(int width = 150, QWidget *parent = nullptr);

    // Replaces the items and selects the one with `current` (none when no item has it).
    void setItems(const QList<Item> &items, const QVariant &current = {});
    void setValue(const QVariant &value);
    QVariant value() const;
    // The index of the item with this value, -1 when none.
    int indexOfValue(const QVariant &value) const;
    // Picks the item with this value as the operator would (reports picked); false if none.
    bool pick(const QVariant &value);

signals:
    void picked(const QVariant &value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QList<Item> m_items;
};
