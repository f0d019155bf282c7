#pragma once

#include "model/kv.h"
#include "mvvm/operations/sheet_operation.h"

#include <QList>
#include <QString>

class SheetForm;

// The mode switch: the chosen work mode, the power level of the power mode, the restart
// choice, the confirmation, then the run whose every mode command the miner must acknowledge.
class SwitchModeOperation final : public SheetOperation {
    Q_OBJECT
public:
    static inline const QString kSheet = QStringLiteral("switch_mode_sheet_page");
    // Field of the power level in form().
    static inline const QString kFieldPowerLevel = QStringLiteral("powerLevel");
    static inline const QString kDefaultMode = QStringLiteral("1");
    static inline const QString kPowerMode = QStringLiteral("3");
    static constexpr int kRestartYes = 1;
    static constexpr int kRestartNo = 2;

    explicit SwitchModeOperation(OperationHost *host, QObject *parent = nullptr);

    // The mode choices: key and label key ("1" normal, "2" high performance, "3" power mode).
    static const QList<KeyValueModel> &modeList();
    QString selectMode() const { return m_selectMode; }
    // A mode picked: the power level is emptied. Unknown keys are ignored.
    void changeSwitchMode(const QString &key);
    // The sheet's input (the power level, required in power mode).
    SheetForm *form() const { return m_form; }
    QString powerLevel() const;
    // 1: reboot after the change, 2: no reboot; kept across sheets.
    int restartType() const { return m_restartType; }
    // Values other than 1 and 2 are ignored.
    void setRestartType(int value);
    // The sheet's button: the power level check (power mode), "请选择机器", the confirmation,
    // then the run: the sheet is done and the run's progress shows until its summary.
    void start();
    void reset() override;

private:
    QString m_selectMode = kDefaultMode;
    int m_restartType = kRestartYes;
    SheetForm *m_form;
};
