/*
 * Holds one failed start-up step and turns it into a log line and a dialog. The stage picks the
 * opening sentence, and the path, error and advice given to the constructor are placed under it.
 * The dialog's texts are carried here in both languages and chosen when they are asked for,
 * without a lookup through Tr. report() joins the parts and is const, so reporting leaves the
 * stored failure as it was.
 */
#include "app/startup_failure.h"

#include "feedback/dialogs.h"
#include "i18n/bilingual_text.h"
#include "utils/logger.h"

StartupFailure::StartupFailure(Stage stage, QString filePath, QString error, BilingualText advice)
    : m_stage(stage), m_filePath(std::move(filePath)), m_error(std::move(error)), m_advice(std::move(advice))
{
}

// These names go into the log line and are not translated, so a log reads the same in either
// language.
QString StartupFailure::stageName(Stage stage)
{
    switch (stage) {
    case Stage::SettingsStore:
        return QStringLiteral("HiCache");
    case Stage::ConfigService:
        return QStringLiteral("ConfigService");
    case Stage::DbService:
        return QStringLiteral("DbService");
    case Stage::PlaceService:
        return QStringLiteral("PlaceService");
    }
    // Reached only by a value outside the enumerators; it keeps the function defined for one.
    return QString();
}

QString StartupFailure::title() const
{
    return BilingualText{QStringLiteral("Tallow could not start"), QStringLiteral("Tallow 无法启动")}.current();
}

QString StartupFailure::buttonText() const
{
    return BilingualText{QStringLiteral("OK"), QStringLiteral("确定")}.current();
}

QString StartupFailure::message() const
{
    // Stays empty unless a case below fills it, so a new stage needs its own sentence here as well
    // as a name in stageName.
    BilingualText what;
    switch (m_stage) {
    case Stage::SettingsStore:
        what = {QStringLiteral("The settings file could not be opened."), QStringLiteral("无法打开设置文件。")};
        break;
    case Stage::ConfigService:
        what = {QStringLiteral("The language and theme settings could not be read."),
                QStringLiteral("无法读取语言和主题设置。")};
        break;
    case Stage::DbService:
        what = {QStringLiteral("The miner database could not be opened."), QStringLiteral("无法打开矿机数据库。")};
        break;
    case Stage::PlaceService:
        what = {QStringLiteral("The farm configuration (places, IP segments, pools, triggers, schedules) "
                               "could not be read."),
                QStringLiteral("无法读取矿场配置(场地、网段、矿池、触发器、调度器)。")};
        break;
    }
    const BilingualText file{QStringLiteral("File: "), QStringLiteral("文件: ")};
    const BilingualText error{QStringLiteral("Error: "), QStringLiteral("错误: ")};
    const BilingualText general{
        QStringLiteral("Tallow has not changed the file. Repair it, or move it away to start with a new one, "
                       "then start Tallow again."),
        QStringLiteral("Tallow 没有修改该文件。请修复该文件, 或将其移走以使用新文件, 然后重新启动 Tallow。")};
    // The result has three blocks parted by blank lines: what failed, then the file and error on a
    // line each, then the advice. Only the English text is tested for emptiness, so advice must
    // have its English part filled, or the general text takes its place in both languages.
    return what.current() + QStringLiteral("\n\n") + file.current() + m_filePath + QLatin1Char('\n') + error.current() +
           m_error + QStringLiteral("\n\n") + (m_advice.en.isEmpty() ? general : m_advice).current();
}

QString StartupFailure::logText() const
{
    return QStringLiteral("启动失败: ") + stageName(m_stage) + QLatin1Char(' ') + m_filePath + QLatin1Char(' ') +
           m_error;
}

void StartupFailure::report() const
{
    // The log comes before the dialog, which waits for the operator; the record exists even if the
    // program is ended while the dialog is open.
    Logger::log(logText());
    Dialogs::alert(title(), message(), buttonText());
}
