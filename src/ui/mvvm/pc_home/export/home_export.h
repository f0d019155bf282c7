#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class PcHomeController;
class QWidget;

// CSV export of the home page: the operator picks the file in the save dialog (offered as
// "<farm>-<date>.csv"), the records are read on this thread (the database belongs to it) and
// the file is written on a pool thread, so a slow disk never holds the window. The file is
// UTF-8 with a byte-order mark, RFC 4180 quoting and formula-looking cells made harmless.
// Success shows a snack bar; a failure is told in an alert and logged, and a file that could
// not be written completely is never left behind (it is written whole or not at all).
class HomeExport final : public QObject {
    Q_OBJECT
public:
    HomeExport(PcHomeController *controller, QWidget *host);

    // Every row matching the search text, with the chosen columns.
    void exportTable(const QString &searchText);
    // The failed miners of a batch summary.
    void exportFailures(const QStringList &ips);
    // Records made already (a header and its lines), such as the scan comparison's list.
    void exportRecords(const QList<QStringList> &records);

    // A file is being written; further requests wait for it to end (they are refused).
    bool isWriting() const { return m_writing; }

    // The most of a farm name the offered file name keeps, in UTF-8 bytes.
    static constexpr qsizetype kMaxFarmBytes = 120;
    // "<farm>-<yyyy-MM-dd>.csv", the farm name made fit for a file name (and cut to
    // kMaxFarmBytes).
    static QString suggestedFileName(const QString &farmName, const QDate &date);

signals:
    // The export ended: ok, the file written (or attempted) and the number of miner rows.
    void finished(bool ok, const QString &path, int rows);

private:
    using Reader = std::function<QList<QStringList>()>;
    void _export(const Reader &read);
    QString _askPath();
    void _write(const QString &path, QList<QStringList> records);
    void _done(const QString &path, int rows, const QString &error);

    QPointer<PcHomeController> m_controller;
    QPointer<QWidget> m_host;
    bool m_writing = false;
    // The directory of the last export, offered again.
    QString m_lastDirectory;
};
