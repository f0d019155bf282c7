#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class PcTableDataSource;

// The menu of a row of the desktop home table (a secondary click): the miner's detail sheet,
// or its web page in the browser after a confirmation naming the address. The menu itself is
// the page's (contextMenuRequested); the entries' meaning is here.
class RowMenu final : public QObject {
    Q_OBJECT
public:
    // The entries (translation keys; the chosen one is handed back as it stands).
    static inline const QString kDetail = QStringLiteral("详情");
    static inline const QString kOpenBrowser = QStringLiteral("使用浏览器打开");
    // Hands an address to the platform; false when the platform cannot open it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit RowMenu(const PcTableDataSource *rows, QObject *parent = nullptr);

    // A secondary click on a loaded row (index into the table's rows): its id and address are
    // logged and the page is asked for the menu.
    void show(const QPoint &globalPos, int row);
    // The entries, in order.
    static QStringList entries();
    // A chosen entry: logged, then the detail sheet or the browser.
    void choose(qint64 id, const QString &ip, const QString &entry);
    // Opens "http://" + ip in the default browser after a confirmation naming it; an address
    // the platform cannot open is shown to the operator and logged.
    void openInBrowser(const QString &ip);
    void setUrlOpener(UrlOpener opener);

signals:
    void contextMenuRequested(const QPoint &globalPos, qint64 id, const QString &ip);
    void machineDetailRequested(qint64 id);
    // The browser was asked to open this address (after the platform accepted it).
    void urlOpened(const QUrl &url);

private:
    const PcTableDataSource *m_rows;
    UrlOpener m_urlOpener;
};
