#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcSettingController;
class QPushButton;
class SettingChoice;
class TextFormWidget;
class TextWidget;

// The trigger sheet: the place the trigger is for, the attribute, the condition and, beside
// it, the pool to expect (pool triggers) or the temperature in the chosen unit (temperature
// triggers), then "保存".
class TriggerSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kAttributeWidth = 220;
    static constexpr int kConditionWidth = 150;
    static constexpr int kValueWidth = 140;

    explicit TriggerSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    TextWidget *heading() const { return m_heading; }
    SettingChoice *attributeChoice() const { return m_attribute; }
    SettingChoice *conditionChoice() const { return m_condition; }
    SettingChoice *poolChoice() const { return m_pool; }
    TextFormWidget *valueInput() const { return m_value; }
    QPushButton *saveButton() const { return m_save; }

private:
    void _retranslate();
    void _fillPools();

    PcSettingController *m_controller;
    TextWidget *m_heading = nullptr;
    SettingChoice *m_attribute = nullptr;
    SettingChoice *m_condition = nullptr;
    SettingChoice *m_pool = nullptr;
    TextFormWidget *m_value = nullptr;
    QPushButton *m_save = nullptr;
    QStringList m_poolNames;
};
