/*
 * Turns a secondary click on a table row into a menu request and carries out the entry chosen.
 * show() resolves the row index to the miner's id and address at once, and choose() takes these
 * instead of the index, so a reload while the menu is open cannot move the action to another row.
 * The detail entry ends in a signal, the browser entry in a confirmation.
 */
#include "mvvm/pc_home/row_menu.h"

#include "feedback/external_link.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "utils/logger.h"

#include <QDesktopServices>

RowMenu::RowMenu(const PcTableDataSource *rows, QObject *parent)
    : QObject(parent), m_rows(rows), m_urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void RowMenu::show(const QPoint &globalPos, int row)
{
    const QList<PcTableDataSource::GridRow> &rows = m_rows->rows();
    if (row < 0 || row >= rows.size())
        return;
    const std::optional<qint64> id = PcTableDataSource::rowId(rows.at(row));
    const QString ip = PcTableDataSource::bareIp(rows.at(row));
    Logger::log(QStringLiteral("右键Id = ") + (id ? QString::number(*id) : QStringLiteral("null")));
    Logger::log(QStringLiteral("右键ip = ") + ip);
    if (id)
        emit contextMenuRequested(globalPos, *id, ip);
}

QStringList RowMenu::entries()
{
    return {kDetail, kOpenBrowser};
}

void RowMenu::choose(qint64 id, const QString &ip, const QString &entry)
{
    Logger::log(QStringLiteral("操作菜单: ID: ") + QString::number(id) + QStringLiteral(" 值: ") + entry +
                QStringLiteral(" "));
    // Entries are compared as untranslated keys; any other text is logged and does nothing.
    if (entry == kDetail)
        emit machineDetailRequested(id);
    else if (entry == kOpenBrowser)
        openInBrowser(ip);
}

void RowMenu::openInBrowser(const QString &ip)
{
    const QString address = QStringLiteral("http://") + ip;
    const ExternalLink::Outcome outcome = ExternalLink::confirmAndOpen(address, m_urlOpener);
    // Outcomes other than these two end without a log line or signal.
    if (outcome == ExternalLink::Outcome::NotOpened)
        Logger::log(QStringLiteral("无法打开 URL: ") + address);
    else if (outcome == ExternalLink::Outcome::Opened)
        emit urlOpened(QUrl(address));
}

void RowMenu::setUrlOpener(UrlOpener opener)
{
    m_urlOpener = std::move(opener);
}
