#pragma once

#include <QString>

// The texts of built-in dialogs and pickers. They are English in every language (the
// toolkit's own texts are not translated), except the two labels of the time picker's
// mode switch, which follow the translation table.
class CustomMaterialLocalizations final {
public:
    // Translation of "切换到表盘模式" ("Switch to dial mode").
    static QString dialModeButtonLabel();
    // Translation of "切换到输入模式" ("Switch to input mode").
    static QString inputTimeModeButtonLabel();

    static QString okButtonLabel() { return QStringLiteral("OK"); }
    static QString cancelButtonLabel() { return QStringLiteral("Cancel"); }
    static QString closeButtonLabel() { return QStringLiteral("Close"); }
    static QString timePickerDialHelpText() { return QStringLiteral("Select time"); }
    static QString timePickerInputHelpText() { return QStringLiteral("Enter time"); }
    static QString timePickerHourLabel() { return QStringLiteral("Hour"); }
    static QString timePickerMinuteLabel() { return QStringLiteral("Minute"); }
    static QString invalidTimeLabel() { return QStringLiteral("Enter a valid time"); }
};
