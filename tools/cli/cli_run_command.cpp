/*
 * Turns a run command line into a batch of miner commands and reports how each address fared. run
 * parses the options, takes the miners from a search or an address list, and has operation
 * translate the operation word into an Operation: the commands, the worker that sends them and the
 * way devices are built. The matching status rows become devices, CliBatch::run sends the
 * commands, and print writes the outcomes. Results go through CliText::out, notices and errors
 * through CliText::err, so the JSON is not mixed with other text.
 */
#include "cli_run_command.h"

#include "cli_app.h"
#include "cli_options.h"
#include "cli_profile.h"
#include "cli_rows.h"
#include "cli_text.h"

#include "engine/batch_commands.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <exception>

namespace {

const QString kCommand = QStringLiteral("run");

// The window's common commands by their command-line names.
const QHash<QString, QString> &commonCodes()
{
    // Built once, at the first call. operation accepts a name because it is a key here and hands
    // the value to BatchCommands::commonCommands: "reboot" becomes "3".
    static const QHash<QString, QString> codes{
        {QStringLiteral("led-on"), QStringLiteral("1")}, {QStringLiteral("led-off"), QStringLiteral("2")},
        {QStringLiteral("reboot"), QStringLiteral("3")}, {QStringLiteral("dhcp"), QStringLiteral("8")},
        {QStringLiteral("sleep"), QStringLiteral("11")}, {QStringLiteral("wake"), QStringLiteral("12")},
    };
    return codes;
}

// The option comes without its dashes, as CliOptions knows it: "level" is shown as "--level".
QString notApplicable(const QString &option, const QString &operation)
{
    return CliText::t(QStringLiteral("命令行选项不适用"), {{QStringLiteral("option"), QStringLiteral("--") + option},
                                                           {QStringLiteral("operation"), operation}});
}

// The first option of the list that is set, or "".
QString firstSet(const CliOptions &options, const QStringList &names)
{
    // The order of names decides which of several set options is reported: for "reboot --restart
    // --level 2" it is level, which operation lists before restart.
    for (const QString &name : names) {
        if (options.isSet(name))
            return name;
    }
    return QString();
}

// print calls this once for each value of failed, so an outcome lands in exactly one of the two
// arrays, in its original order.
QJsonArray jsonList(const QList<CliBatch::Outcome> &outcomes, bool failed)
{
    QJsonArray list;
    for (const CliBatch::Outcome &outcome : outcomes) {
        if (outcome.failed == failed)
            list.append(QJsonObject{{QStringLiteral("ip"), outcome.ip}, {QStringLiteral("message"), outcome.message}});
    }
    return list;
}

} // namespace

std::optional<QStringList> CliRunCommand::ipList(const QString &text, QString *problem)
{
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$)"));
    QStringList ips;
    // Empty pieces are dropped, so a doubled or trailing comma is accepted. A piece of blanks is
    // kept, trims to nothing and is refused.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString ip = piece.trimmed();
        const QRegularExpressionMatch match = dotted.match(ip);
        bool valid = match.hasMatch();
        // Captures count from 1, as 0 is the whole match. Testing valid in the condition skips the
        // loop when nothing matched and ends it at the first part above 255.
        for (int i = 1; valid && i <= 4; ++i)
            valid = match.captured(i).toInt() <= 255;
        if (!valid) {
            *problem = CliText::t(QStringLiteral("命令行IP无效"), {{QStringLiteral("ip"), ip}});
            return std::nullopt;
        }
        if (!ips.contains(ip))
            ips << ip;
    }
    // Reached for an empty text or one of commas alone. A list that is returned therefore holds at
    // least one address.
    if (ips.isEmpty()) {
        *problem = CliText::t(QStringLiteral("命令行IP无效"), {{QStringLiteral("ip"), text}});
        return std::nullopt;
    }
    return ips;
}

std::optional<CliRunCommand::Operation> CliRunCommand::poolOperation(const CliOptions &options,
                                                                     const PlaceService *places, QString *problem)
{
    const QString name = options.value(QStringLiteral("config"));
    if (name.isEmpty()) {
        *problem =
            CliText::t(QStringLiteral("命令行缺少选项"), {{QStringLiteral("option"), QStringLiteral("--config")}});
        return std::nullopt;
    }
    // names collects every pool for the message, found those whose name is exactly the one given.
    // Two pools of one name are refused, since the name does not tell which is meant.
    QStringList names;
    QList<PoolModel> found;
    for (const PoolModel &pool : places->pools()->poolList()) {
        names << pool.name.value_or(QString());
        if (pool.name.value_or(QString()) == name)
            found.append(pool);
    }
    // The message depends on the cause: no pool is configured, none has this name, or several
    // share it. The last two also list the names there are.
    if (found.size() != 1) {
        *problem = names.isEmpty() ? CliText::t(QStringLiteral("请先添加矿池配置"))
                                   : CliText::t(found.isEmpty() ? QStringLiteral("命令行没有此矿池配置")
                                                                : QStringLiteral("命令行矿池配置重名"),
                                                {{QStringLiteral("name"), name},
                                                 {QStringLiteral("names"), names.join(QStringLiteral(", "))}});
        return std::nullopt;
    }
    // Leaving the option out means worker.ip; giving it with an empty value is refused below.
    const QString form = options.isSet(QStringLiteral("worker-form")) ? options.value(QStringLiteral("worker-form"))
                                                                      : QStringLiteral("worker.ip");
    if (form != QLatin1String("worker.ip") && form != QLatin1String("worker")) {
        *problem = CliText::t(QStringLiteral("命令行矿工名形式无效"), {{QStringLiteral("form"), form}});
        return std::nullopt;
    }
    const HiCache *cache = HiCache::getInstance();
    QStringList commands = BatchCommands::poolCommands(
        found.first(), form == QLatin1String("worker") ? BatchCommands::kWorkerOnly : BatchCommands::kWorkerWithIp,
        cache->deviceAdminUser(), cache->deviceAdminPassword());
    // Relies on poolCommands putting its reboot last. If that order changed, another command would
    // be cut off here and the miners would restart unasked.
    if (!options.isSet(QStringLiteral("restart")))
        commands.removeLast(); // the reboot that ends the pool commands
    return Operation{QStringLiteral("pool"), commands, CliBatch::Worker::Common, true};
}

std::optional<CliRunCommand::Operation> CliRunCommand::modeOperation(const CliOptions &options, QString *problem)
{
    // A missing --mode reads as an empty value, which the test below refuses like any other wrong
    // one.
    const QString mode = options.value(QStringLiteral("mode"));
    if (mode != QLatin1String("1") && mode != QLatin1String("2") && mode != QLatin1String("3")) {
        *problem = CliText::t(QStringLiteral("命令行模式无效"), {{QStringLiteral("mode"), mode}});
        return std::nullopt;
    }
    const bool powerMode = mode == QLatin1String("3");
    // Trimmed first, so that a level of blanks counts as missing. For modes 1 and 2 it is empty by
    // the time the commands are built, as --level is refused there.
    const QString level = options.value(QStringLiteral("level")).trimmed();
    if (powerMode && level.isEmpty()) {
        *problem =
            CliText::t(QStringLiteral("命令行缺少选项"), {{QStringLiteral("option"), QStringLiteral("--level")}});
        return std::nullopt;
    }
    // Tests isSet and not the text, so that --level with an empty value is refused as well.
    if (!powerMode && options.isSet(QStringLiteral("level"))) {
        *problem = notApplicable(QStringLiteral("level"), QStringLiteral("mode --mode ") + mode);
        return std::nullopt;
    }
    // Here the restart is an argument of the command builder, unlike the pool commands, where it
    // is taken off the finished list.
    const int restart =
        options.isSet(QStringLiteral("restart")) ? BatchCommands::kRestartYes : BatchCommands::kRestartNo;
    return Operation{QStringLiteral("mode"), BatchCommands::switchModeCommands(mode, level, restart),
                     CliBatch::Worker::SwitchMode, true};
}

// run calls this with null places before the farm is open, for every operation but pool, and again
// with the real ones after. Nothing outside the pool branch may therefore use places.
std::optional<CliRunCommand::Operation> CliRunCommand::operation(const CliOptions &options, const PlaceService *places,
                                                                 QString *problem)
{
    const QStringList positional = options.positional();
    // value(0) gives an empty string when there are no positional arguments, where at(0) would be
    // out of range.
    const QString name = positional.value(0);
    if (name.isEmpty()) {
        *problem = CliText::t(QStringLiteral("命令行缺少操作"));
        return std::nullopt;
    }
    const bool isPool = name == QLatin1String("pool");
    const bool isMode = name == QLatin1String("mode");
    const bool isRaw = name == QLatin1String("raw");
    if (!isPool && !isMode && !isRaw && !commonCodes().contains(name)) {
        *problem = CliText::t(QStringLiteral("命令行未知操作"), {{QStringLiteral("operation"), name}});
        return std::nullopt;
    }
    // An option of another operation is a mistake worth stopping for: it would be ignored.
    QStringList foreign{QStringLiteral("config"), QStringLiteral("worker-form"), QStringLiteral("mode"),
                        QStringLiteral("level"), QStringLiteral("restart")};
    // The list starts with all the operation options, which suits raw and the common commands, as
    // they take none. pool keeps config, worker-form and restart; mode keeps mode, level and
    // restart.
    if (isPool)
        foreign = QStringList{QStringLiteral("mode"), QStringLiteral("level")};
    else if (isMode)
        foreign = QStringList{QStringLiteral("config"), QStringLiteral("worker-form")};
    if (const QString option = firstSet(options, foreign); !option.isEmpty()) {
        *problem = notApplicable(option, name);
        return std::nullopt;
    }
    // raw takes its text as one argument, so a text with blanks has to be quoted: raw a b has
    // three positional arguments, and b is reported as left over.
    if (positional.size() > (isRaw ? 2 : 1)) {
        *problem = CliText::t(QStringLiteral("命令行多余的参数")) + QStringLiteral(": ") +
                   positional.mid(isRaw ? 2 : 1).join(QLatin1Char(' '));
        return std::nullopt;
    }
    if (isPool)
        return poolOperation(options, places, problem);
    if (isMode)
        return modeOperation(options, problem);
    if (isRaw) {
        // Blanks alone are refused, but an accepted text goes on untrimmed.
        const QString text = positional.value(1);
        if (text.trimmed().isEmpty()) {
            *problem = CliText::t(QStringLiteral("命令行缺少指令"));
            return std::nullopt;
        }
        return Operation{name, {text}, CliBatch::Worker::Common, true};
    }
    return Operation{name, BatchCommands::commonCommands(commonCodes().value(name)), CliBatch::Worker::Common, false};
}

void CliRunCommand::print(const QString &operation, const QList<CliBatch::Outcome> &outcomes, bool json,
                          bool showReplies)
{
    if (json) {
        const QJsonObject object{{QStringLiteral("operation"), operation},
                                 {QStringLiteral("succeeded"), jsonList(outcomes, false)},
                                 {QStringLiteral("failed"), jsonList(outcomes, true)}};
        CliText::out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
        return;
    }
    // Counted ahead because the success line comes first: 5 outcomes with 2 failed give 3 there
    // and 2 in the failure line.
    qsizetype failed = 0;
    for (const CliBatch::Outcome &outcome : outcomes)
        failed += outcome.failed ? 1 : 0;
    QString text =
        CliText::t(QStringLiteral("操作成功"), {{QStringLiteral("count"), QString::number(outcomes.size() - failed)}}) +
        QLatin1Char('\n');
    if (failed > 0)
        text += CliText::t(QStringLiteral("操作失败"), {{QStringLiteral("count"), QString::number(failed)}}) +
                QLatin1Char('\n');
    // Line breaks in a message become blanks, to keep one line for each miner. The JSON form
    // carries the message unchanged.
    for (const CliBatch::Outcome &outcome : outcomes) {
        if (outcome.failed || showReplies)
            text += outcome.ip + QStringLiteral("  ") +
                    QString(outcome.message).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n');
    }
    CliText::out(text);
}

int CliRunCommand::run(const QStringList &arguments, CliProfile &profile)
{
    CliOptions options(QStringLiteral("run (--search TEXT | --ip LIST) [--format text|json] OPERATION"),
                       QStringLiteral("命令行执行说明"));
    options.add({QStringLiteral("search")}, QStringLiteral("命令行执行搜索选项"), QStringLiteral("TEXT"));
    options.add({QStringLiteral("ip")}, QStringLiteral("命令行IP选项"), QStringLiteral("LIST"));
    options.add({QStringLiteral("format")}, QStringLiteral("命令行执行格式选项"), QStringLiteral("text|json"));
    options.add({QStringLiteral("config")}, QStringLiteral("命令行矿池配置选项"), QStringLiteral("NAME"));
    options.add({QStringLiteral("worker-form")}, QStringLiteral("命令行矿工名形式选项"),
                QStringLiteral("worker.ip|worker"));
    options.add({QStringLiteral("mode")}, QStringLiteral("命令行模式选项"), QStringLiteral("1|2|3"));
    options.add({QStringLiteral("level")}, QStringLiteral("命令行功率等级选项"), QStringLiteral("N"));
    options.add({QStringLiteral("restart")}, QStringLiteral("命令行重启选项"));
    QString problem;
    if (!options.parse(arguments, &problem))
        return CliApp::usageError(kCommand, problem);
    // Answered before the checks below, so --help works without miners or an operation.
    if (options.helpRequested()) {
        CliText::out(options.helpText());
        return CliApp::kSucceeded;
    }
    const QString format =
        options.isSet(QStringLiteral("format")) ? options.value(QStringLiteral("format")) : QStringLiteral("text");
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return CliApp::usageError(kCommand,
                                  CliText::t(QStringLiteral("命令行未知格式"), {{QStringLiteral("format"), format}}));
    const bool bySearch = options.isSet(QStringLiteral("search"));
    // Equal means that both options were given or neither: exactly one way of choosing the miners
    // is required.
    if (bySearch == options.isSet(QStringLiteral("ip")))
        return CliApp::usageError(kCommand, CliText::t(QStringLiteral("命令行选择矿机")));
    // CliRows::matching takes an empty search as every row, so without this test an empty value
    // would send the operation to the whole farm.
    if (bySearch && options.value(QStringLiteral("search")).isEmpty())
        return CliApp::usageError(kCommand, CliText::t(QStringLiteral("命令行选择矿机")));
    // Stays without a value for a search; further down, having one means that the miners were
    // listed by address.
    std::optional<QStringList> ips;
    if (!bySearch && !(ips = ipList(options.value(QStringLiteral("ip")), &problem)))
        return CliApp::usageError(kCommand, problem);
    // What can be checked without the profile is, so that a mistyped line changes nothing.
    // (The pool configurations are the profile's: a pool change is checked once it is open.)
    if (options.positional().value(0) != QLatin1String("pool") && !operation(options, nullptr, &problem))
        return CliApp::usageError(kCommand, problem);
    if (!profile.openFarm(&problem)) {
        CliText::err(problem);
        return CliApp::kFailed;
    }
    // The whole check again, now with the pools at hand. For a pool operation it is the first one.
    const std::optional<Operation> chosen = operation(options, profile.places(), &problem);
    if (!chosen)
        return CliApp::usageError(kCommand, problem);

    QList<MachineLogModel> rows;
    try {
        rows = bySearch ? CliRows::matching(profile.machineLog(), options.value(QStringLiteral("search")), false)
                        : CliRows::withIps(profile.machineLog(), *ips);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("命令行读取矿机列表失败: ") + QString::fromUtf8(e.what()));
        CliText::err(
            CliText::t(QStringLiteral("命令行读取矿机失败"), {{QStringLiteral("error"), QString::fromUtf8(e.what())}}));
        return CliApp::kFailed;
    }
    QList<CliBatch::Outcome> outcomes;
    if (ips) {
        // Nothing is sent to an address the status table does not hold: the window could not
        // select it either.
        QStringList known;
        for (const MachineLogModel &row : rows)
            known << row.ip.value_or(QString());
        for (const QString &ip : *ips) {
            if (!known.contains(ip))
                outcomes.append({ip, CliText::t(QStringLiteral("命令行不在状态表中")), true});
        }
    }
    // Only a search can end here: with --ip, having no rows at all leaves a failed outcome for
    // each address.
    if (rows.isEmpty() && outcomes.isEmpty()) {
        CliText::err(CliText::t(QStringLiteral("命令行没有匹配的矿机")));
        return CliApp::kFailed;
    }
    // Skipped when none of the listed addresses has a row; their failures are still printed below.
    if (!rows.isEmpty()) {
        const QList<ScanIpModel> devices = chosen->addressOnly
                                               ? BatchCommands::devicesFromRows(rows)
                                               : BatchCommands::commonDevicesFromRows(rows, false, nullptr);
        // Logs the name and the count and leaves cmdList out, as the pool commands are built with
        // the device login.
        Logger::log(QStringLiteral("命令行执行操作 %1, 矿机数: %2").arg(chosen->name).arg(devices.size()));
        CliText::err(
            CliText::t(QStringLiteral("命令行正在执行"), {{QStringLiteral("operation"), chosen->name},
                                                          {QStringLiteral("count"), QString::number(devices.size())}}));
        // No value means that the batch did not start at all. Miners that failed come back as
        // outcomes instead.
        const std::optional<QList<CliBatch::Outcome>> sent = CliBatch::run(devices, chosen->cmdList, chosen->worker);
        if (!sent) {
            CliText::err(CliText::t(QStringLiteral("命令行操作未能启动")));
            return CliApp::kFailed;
        }
        // The miners that were sent to come first, then the addresses without a row.
        outcomes = *sent + outcomes;
    }
    print(chosen->name, outcomes, format == QLatin1String("json"), chosen->name == QLatin1String("raw"));
    // One failed outcome is enough for a failure exit code, even if the other miners succeeded.
    // The full result is already printed by then.
    for (const CliBatch::Outcome &outcome : outcomes) {
        if (outcome.failed)
            return CliApp::kFailed;
    }
    return CliApp::kSucceeded;
}
