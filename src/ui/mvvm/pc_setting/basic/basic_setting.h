/*
 * Declares the widget for the general settings, built on a PcSettingController and handing out its
 * input controls through plain getters. The control types are only forward declared, so code that
 * uses a control through a getter must include that control's own header. PcSettingPage adds this
 * widget first to its page stack, at index 0, which is the value of the controller's category
 * kBasic.
 */
#pragma once

#include <QStringList>
#include <QWidget>

class PcSettingController;
class QGridLayout;
class QLabel;
class QToolButton;
class SettingChoice;
class SwitchWidget;
class TextFormWidget;
class TextWidget;

// The general settings (view "basic_setting"): auto-scan interval and switch, scan threads,
// theme, language, temperature unit, and the miners' administrator login. Every choice
// takes effect at once and is stored; the footer says so.
class BasicSetting final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 30;
    static constexpr int kChoiceWidth = 150;
    static constexpr int kLoginWidth = 260;

    // PcSettingPage passes no parent: the stacked widget it is added to becomes its parent and
    // owner.
    explicit BasicSetting(PcSettingController *controller, QWidget *parent = nullptr);

    // Takes view identifiers such as those the controller refreshes with.
    void rebuild(const QStringList &viewIds);

    // The getters return the stored pointer unchecked, so a control that is not yet created comes
    // back as null.
    SettingChoice *intervalChoice() const { return m_interval; }
    SwitchWidget *autoScanSwitch() const { return m_autoScan; }
    SettingChoice *threadChoice() const { return m_threads; }
    SettingChoice *themeChoice() const { return m_theme; }
    SettingChoice *languageChoice() const { return m_language; }
    SettingChoice *unitChoice() const { return m_unit; }
    TextFormWidget *loginUser() const { return m_user; }
    TextFormWidget *loginPassword() const { return m_password; }
    QToolButton *passwordToggle() const { return m_reveal; }
    SwitchWidget *readbackSwitch() const { return m_readback; }
    // Days of trend samples kept (TrendRetention).
    SettingChoice *trendRetentionChoice() const { return m_trendDays; }
    TextFormWidget *webhookField() const { return m_webhook; }

private:
    void _build();
    void _addRow(QGridLayout *grid, int row, const QString &labelKey, QWidget *control);
    void _fillChoices();
    void _rebuildValues();
    void _setPasswordShown(bool shown);
    void _applyTheme();

    // The one pointer here without a default value, so the constructor has to set it.
    PcSettingController *m_controller;
    SettingChoice *m_interval = nullptr;
    SwitchWidget *m_autoScan = nullptr;
    TextWidget *m_autoScanLabel = nullptr;
    SettingChoice *m_threads = nullptr;
    SettingChoice *m_theme = nullptr;
    SettingChoice *m_language = nullptr;
    SettingChoice *m_unit = nullptr;
    TextFormWidget *m_user = nullptr;
    TextFormWidget *m_password = nullptr;
    QToolButton *m_reveal = nullptr;
    TextWidget *m_footer = nullptr;
    bool m_passwordShown = false;
    SwitchWidget *m_readback = nullptr;
    SettingChoice *m_trendDays = nullptr;
    TextFormWidget *m_webhook = nullptr;
};
