#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class SwitchModeOperation;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class SettingChoice;
class TextFormWidget;
class TextWidget;

// The mode switch sheet (body "switch_mode_sheet_page"), a column 300 logical pixels wide:
// the mode drop-down; in power mode the required power level below it; the restart choice
// (yes / no); then "保存". Everything the operator does goes to the operation; the sheet
// shows the operation's state after each refresh.
class SwitchModeSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 400;
    static constexpr int kMaxWidth = 560;
    static constexpr int kColumnWidth = 300;
    static constexpr int kMargin = 16;
    static constexpr int kLabelGap = 5;
    static constexpr int kRowGap = 10;
    static constexpr int kSectionGap = 20;
    static constexpr int kRadioSpacing = 10;

    explicit SwitchModeSheetPage(SwitchModeOperation *operation, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    SettingChoice *modeChoice() const { return m_mode; }
    TextFormWidget *powerLevelInput() const { return m_powerLevel; }
    // Whether the power level part shows (power mode only).
    bool isPowerLevelShown() const;
    // The radio button of a restartType value (1 yes, 2 no).
    QRadioButton *restartButton(int restartType) const;
    QPushButton *saveButton() const { return m_save; }

    // As tall as the power mode needs, so the sheet keeps its size when the mode changes.
    QSize sizeHint() const override;

private:
    void buildRestartType(QWidget *column);

    SwitchModeOperation *m_operation;
    QWidget *m_column = nullptr;
    SettingChoice *m_mode = nullptr;
    QWidget *m_powerPart = nullptr;
    TextFormWidget *m_powerLevel = nullptr;
    QButtonGroup *m_restartTypes = nullptr;
    QPushButton *m_save = nullptr;
};
