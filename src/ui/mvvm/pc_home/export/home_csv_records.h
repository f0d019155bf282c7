#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CustomColumnsModel;
class MachineLogDao;

// The records of a CSV export of the machine table: a header of the chosen columns in the
// table's order (texts of the current language, temperatures with their unit), then one
// record per miner with the cells as the table shows them (bare IP, local scan time,
// temperatures in the chosen unit).
//
// Rows are read through the table's own paged query, page after page, so the export holds
// exactly the rows the table would list for the same search, in the same order. Reads run
// on the calling (user-interface) thread and throw HiDbError like the table's loads.
class HomeCsvRecords final {
public:
    // Rows read per query: large enough to keep a big farm to a few queries.
    static constexpr int kChunkRows = 1000;

    // The table's columns a CSV carries for this choice, in table order (never the id).
    static QList<int> columns(const CustomColumnsModel &choice);
    // Header texts of those columns.
    static QStringList header(const QList<int> &columns, const QString &tempUnitLabel);

    // Header, then every row of the current place matching searchText (the search box's
    // rule: without a comma every IP containing it, with commas exactly those addresses).
    // abnormalOnly: only the abnormal miners, as the table shows them with its filter on.
    static QList<QStringList> table(MachineLogDao *dao, const QString &searchText, const CustomColumnsModel &choice,
                                    bool abnormalOnly = false);
    // Header, then the rows of these addresses in table order; an address with no row in the
    // table (a rescan replaced it) still gets a record holding only its IP, so none is lost.
    static QList<QStringList> failures(MachineLogDao *dao, const QStringList &ips, const CustomColumnsModel &choice);
};
