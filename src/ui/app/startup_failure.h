#pragma once

#include "i18n/bilingual_text.h"

#include <QString>

// A start-up that could not finish because one of its steps failed: which one, the file it
// was working on and the error. Reported to the operator in a dialog (through the Dialogs
// facade) and in the log; nothing is repaired or overwritten.
class StartupFailure final {
public:
    enum class Stage { SettingsStore, ConfigService, DbService, PlaceService };

    // advice: what the operator can do about this particular failure; when empty, the
    // general advice (repair the file or move it away).
    StartupFailure(Stage stage, QString filePath, QString error, BilingualText advice = {});

    Stage stage() const { return m_stage; }
    QString filePath() const { return m_filePath; }
    QString error() const { return m_error; }

    // In the current language (Chinese for "zh", English otherwise).
    QString title() const;
    QString message() const;
    QString buttonText() const;
    // The log line: "启动失败: " + stage + " " + file + " " + error.
    QString logText() const;
    static QString stageName(Stage stage);

    // Logs the failure and shows the dialog (waits for it to be closed).
    void report() const;

private:
    Stage m_stage;
    QString m_filePath;
    QString m_error;
    BilingualText m_advice;
};
