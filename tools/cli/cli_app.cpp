/*
 * Takes the word after the program name as the command and hands the arguments on to its handler,
 * whose return value becomes the exit status. The settings are opened first, but a failure is held
 * back until a command needs them, so the general help and an unknown command are still answered.
 * Usage errors go through one function, which the list command calls too.
 */
#include "cli_app.h"

#include "cli_list_command.h"
#include "cli_profile.h"
#include "cli_run_command.h"
#include "cli_scan_command.h"
#include "cli_text.h"

#include "utils/logger.h"

int CliApp::usageError(const QString &command, const QString &problem)
{
    const QString help = command.isEmpty() ? QStringLiteral("tallow-cli --help")
                                           : QStringLiteral("tallow-cli ") + command + QStringLiteral(" --help");
    CliText::err(problem);
    CliText::err(CliText::t(QStringLiteral("命令行查看帮助"), {{QStringLiteral("help"), help}}));
    return kUsage;
}

QString CliApp::generalHelp()
{
    QStringList lines;
    lines << CliText::t(QStringLiteral("命令行用法")) + QStringLiteral(": tallow-cli <scan|list|run> [options]");
    lines << QString() << CliText::t(QStringLiteral("命令行说明")) << QString();
    lines << QStringLiteral("  scan   ") + CliText::t(QStringLiteral("命令行扫描摘要"));
    lines << QStringLiteral("  list   ") + CliText::t(QStringLiteral("命令行列表摘要"));
    lines << QStringLiteral("  run    ") + CliText::t(QStringLiteral("命令行执行摘要"));
    lines << QString() << CliText::t(QStringLiteral("命令行退出状态")) << QString();
    // The empty last item makes the join end the text with a line feed.
    return lines.join(QLatin1Char('\n'));
}

int CliApp::run(const QStringList &arguments)
{
    CliProfile profile;
    QString settingsProblem;
    const bool settingsOpen = profile.openSettings(&settingsProblem);
    // value() gives an empty string past the end, so a missing command and an empty one meet the
    // same check below.
    const QString command = arguments.value(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        CliText::out(generalHelp());
        return kSucceeded;
    }
    if (command.isEmpty())
        return usageError(QString(), CliText::t(QStringLiteral("命令行缺少命令")));
    // Keeps the command word at index 0, because the option parser skips the first argument as the
    // program's name.
    const QStringList commandArguments = arguments.mid(1);
    int (*handler)(const QStringList &, CliProfile &) = nullptr;
    if (command == QLatin1String("scan"))
        handler = &CliScanCommand::run;
    else if (command == QLatin1String("list"))
        handler = &CliListCommand::run;
    else if (command == QLatin1String("run"))
        handler = &CliRunCommand::run;
    if (!handler)
        return usageError(QString(),
                          CliText::t(QStringLiteral("命令行未知命令"), {{QStringLiteral("command"), command}}));
    // The help of a command needs no profile; anything else does.
    if (!settingsOpen && !commandArguments.contains(QStringLiteral("--help")) &&
        !commandArguments.contains(QStringLiteral("-h"))) {
        // The command line was understood, so the status is kFailed and not kUsage.
        CliText::err(settingsProblem);
        return kFailed;
    }
    // The command alone: a raw command's text may carry credentials.
    Logger::log(QStringLiteral("命令行命令: ") + command);
    return handler(commandArguments, profile);
}
