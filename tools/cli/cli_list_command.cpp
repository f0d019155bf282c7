/*
 * Prints the farm's miners as a table, CSV or JSON. run() checks the whole command line before it
 * opens the farm, then reads the matching rows in full and passes them to one of three formatters
 * that build the complete text in memory. Rows go to standard output, while problems and the final
 * count go to standard error, so a script can pipe the data unmixed.
 */
#include "cli_list_command.h"

#include "cli_app.h"
#include "cli_options.h"
#include "cli_profile.h"
#include "cli_rows.h"
#include "cli_text.h"

#include "utils/csv_writer.h"
#include "utils/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace {

QString cellText(const QVariant &value)
{
    // An absent field and an empty one look the same in CSV; JSON keeps them apart with null.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString CliListCommand::json(const QList<MachineLogModel> &rows)
{
    QJsonArray array;
    // QJsonObject sorts its keys, so the fields come out alphabetically and not in the column
    // order of the CSV. No rows give an empty array.
    for (const MachineLogModel &row : rows)
        array.append(QJsonObject::fromVariantMap(row.toJson()));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString CliListCommand::csv(const QList<MachineLogModel> &rows)
{
    // The heading fits the cells only while keys() and toValueList() keep the same order and
    // length.
    const QStringList &keys = MachineLogModel::keys();
    QString text = CsvWriter::record(keys);
    for (const MachineLogModel &row : rows) {
        const QVariantList values = row.toValueList();
        QStringList cells;
        cells.reserve(values.size());
        for (const QVariant &value : values)
            cells << cellText(value);
        // Records are joined with nothing between them, so record() has to supply the line end.
        text += CsvWriter::record(cells);
    }
    return text;
}

QString CliListCommand::table(const QList<MachineLogModel> &rows)
{
    using Member = std::optional<QString> MachineLogModel::*;
    // A column pairs a title key with a pointer to the model's field, so adding a column takes one
    // more entry in the array below and no change to the loops.
    struct Column {
        const char *titleKey;
        Member member;
    };
    static const Column columns[] = {
        {"IP", &MachineLogModel::ip},
        {"类型", &MachineLogModel::type},
        {"一小时平均算力", &MachineLogModel::ghsavg},
        {"温度", &MachineLogModel::temp},
        {"工作模式", &MachineLogModel::workmode},
        {"固件版本", &MachineLogModel::ver},
        {"命令行异常列", &MachineLogModel::execType},
    };
    QList<QStringList> lines;
    QStringList header;
    for (const Column &column : columns)
        header << CliText::t(QString::fromUtf8(column.titleKey));
    // The heading is an ordinary first line, so its titles count towards the column widths.
    lines << header;
    for (const MachineLogModel &row : rows) {
        QStringList cells;
        for (const Column &column : columns) {
            // One line per miner, whatever a miner put in a field.
            QString cell = (row.*column.member).value_or(QString());
            // Each character becomes one space, so "a\r\nb" is shown with two spaces between the
            // letters.
            cell.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            cells << cell;
        }
        lines << cells;
    }
    // Parentheses matter here: they make one zero per column, where braces would make a list of
    // two numbers.
    QList<qsizetype> widths(std::size(columns), 0);
    for (const QStringList &cells : lines) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[i] = qMax(widths[i], cells.at(i).size());
    }
    QString text;
    for (const QStringList &cells : lines) {
        QString line;
        for (qsizetype i = 0; i < cells.size(); ++i)
            line += i + 1 < cells.size() ? cells.at(i).leftJustified(widths.at(i) + 2) : cells.at(i);
        // Trimming drops the padding left at the end of a line whose last cells are empty.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

int CliListCommand::run(const QStringList &arguments, CliProfile &profile)
{
    CliOptions options(QStringLiteral("list [--search TEXT] [--abnormal] [--format table|csv|json]"),
                       QStringLiteral("命令行列表说明"));
    options.add({QStringLiteral("search")}, QStringLiteral("命令行搜索选项"), QStringLiteral("TEXT"));
    options.add({QStringLiteral("abnormal")}, QStringLiteral("命令行异常选项"));
    options.add({QStringLiteral("format")}, QStringLiteral("命令行列表格式选项"), QStringLiteral("table|csv|json"));
    QString problem;
    if (!options.parse(arguments, &problem))
        return CliApp::usageError(QStringLiteral("list"), problem);
    // Help comes before the other checks and before the farm is opened, as CliApp::run() lets a
    // help request through without settings.
    if (options.helpRequested()) {
        CliText::out(options.helpText());
        return CliApp::kSucceeded;
    }
    const QString format =
        options.isSet(QStringLiteral("format")) ? options.value(QStringLiteral("format")) : QStringLiteral("table");
    // The comparison is exact: "JSON" or an empty value is a usage error and does not fall back to
    // the table.
    if (format != QLatin1String("table") && format != QLatin1String("csv") && format != QLatin1String("json"))
        return CliApp::usageError(QStringLiteral("list"),
                                  CliText::t(QStringLiteral("命令行未知格式"), {{QStringLiteral("format"), format}}));
    // Catches search text without quotes: "--search north hall" would otherwise search for "north"
    // and drop "hall".
    if (!options.positional().isEmpty())
        return CliApp::usageError(QStringLiteral("list"), CliText::t(QStringLiteral("命令行多余的参数")) +
                                                              QStringLiteral(": ") +
                                                              options.positional().join(QLatin1Char(' ')));
    if (!profile.openFarm(&problem)) {
        CliText::err(problem);
        return CliApp::kFailed;
    }
    QList<MachineLogModel> rows;
    try {
        // Reading finishes before anything is printed, so a failure here leaves standard output
        // empty.
        rows = CliRows::matching(profile.machineLog(), options.value(QStringLiteral("search")),
                                 options.isSet(QStringLiteral("abnormal")));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("命令行读取矿机列表失败: ") + QString::fromUtf8(e.what()));
        CliText::err(
            CliText::t(QStringLiteral("命令行读取矿机失败"), {{QStringLiteral("error"), QString::fromUtf8(e.what())}}));
        return CliApp::kFailed;
    }
    if (format == QLatin1String("json"))
        CliText::out(json(rows));
    else if (format == QLatin1String("csv"))
        CliText::out(csv(rows));
    else
        CliText::out(table(rows));
    // No matching miner is still a success, told as a count of 0.
    CliText::err(CliText::t(QStringLiteral("命令行矿机数"), {{QStringLiteral("count"), QString::number(rows.size())}}));
    return CliApp::kSucceeded;
}
