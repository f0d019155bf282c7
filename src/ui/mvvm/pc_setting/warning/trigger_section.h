#pragma once

#include "model/trigger_model.h"
#include "mvvm/binding/sheet_form.h"

#include <QObject>
#include <QString>

#include <optional>

class PcSettingController;
class PlaceService;

// The warning triggers of the settings (view "warning_setting", sheet "trigger_sheet_page"):
// the sheet's choices and its value input, add, enable and delete, and the list's
// descriptions in the chosen temperature unit. Owned by the settings controller: it refreshes
// the controller's views and asks the controller's page for the sheet.
class TriggerSection final : public QObject {
    Q_OBJECT
public:
    explicit TriggerSection(PcSettingController *controller);

    SheetForm *triggerForm() const { return m_triggerForm; }
    QString triggerAttribute() const { return m_triggerAttribute; }
    QString triggerConditionValue() const { return m_triggerConditionValue; }
    QString triggerPoolIndex() const { return m_triggerPoolIndex; }
    void openTriggerSheet();
    // "°F" when "tempUnitKey" holds 2, else "°C"; read from the store on every call.
    static QString getTempUnit();
    void changeTriggerValue(const std::optional<QString> &key);
    void changeTriggerConditionValue(const std::optional<QString> &key);
    void changeTriggerPoolValue(const QString &index);
    bool showDropdownInForm() const;
    // The name of the pool at `position` of the pool list; throws HiError when there is none.
    QString _getPoolSettingName(const QString &position) const;
    // The list's description of a trigger in the chosen unit ("Ambient Temperature Greater
    // than 95.00 °F").
    static QString triggerDescription(const TriggerModel &trigger);
    void doAddTrigger();
    void doEnableTrigger(const TriggerModel &trigger, bool flag);
    void doDelTrigger(const TriggerModel &trigger);
    void resetTriggerSheetPage();

private:
    PlaceService *placeService() const;

    PcSettingController *m_controller;
    QString m_triggerAttribute = QStringLiteral("1");
    QString m_triggerConditionValue = QStringLiteral("4");
    QString m_triggerPoolIndex = QStringLiteral("0");
    SheetForm *m_triggerForm = nullptr;
};
