#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Which optional columns the machine table shows: twenty flags, each true by default,
// stored as one JSON object under "customColumnKey". A key that is missing or null reads
// as true, so a choice saved before a column existed still shows that column.
//
// The flags are named after the stored keys; the grid's columns are named after the
// status record's fields ("ghsavg", "temp", ...). isColumnShown() and setColumnShown()
// translate between the two, so the grid and the column chooser need no table of their own.
// "columnStatus" is kept and stored, but the status column is always shown.
struct CustomColumnsModel {
    bool columnDna = true;
    bool columnStatus = true;
    bool columnElapsed = true;
    bool columnTHSav = true;
    bool columnTemp = true;
    bool columnTMax = true;
    bool columnTAvg = true;
    bool columnFanR = true;
    bool columnFanStatus = true;
    bool columnType = true;
    bool columnMaxChipT = true;
    bool columnVer = true;
    bool columnScanTime = true;
    bool columnPS = true;
    bool columnWorkMode = true;
    bool columnBootBy = true;
    bool columnMask = true;
    bool columnGateway = true;
    bool columnPool = true;
    bool columnProtocol = true;

    // The stored keys, in stored order.
    static const QStringList &keys();
    // The grid columns the chooser offers, in chip order (19: every optional column).
    static const QStringList &chooserColumns();
    // The stored key of a grid column's flag; "" for a column no flag governs.
    static QString flagKeyOfColumn(const QString &columnName);

    // "id" is never shown, "ip" and "status" always; the others follow their flag.
    bool isColumnShown(const QString &columnName) const;
    // Sets the flag of an optional column; does nothing for the others.
    void setColumnShown(const QString &columnName, bool shown);

    bool flag(const QString &key) const;
    void setFlag(const QString &key, bool value);

    // Missing or null keys read as true; a value that is not a boolean reads as its truth.
    static CustomColumnsModel fromJson(const QVariantMap &map);
    QVariantMap toJson() const;
    // Text that is no JSON object reads as all flags true.
    static CustomColumnsModel fromJsonText(const QString &text);
    QString toJsonText() const;
    QString toString() const;

    // The stored choice; when nothing is stored, all flags true, which are stored at once.
    static CustomColumnsModel loadOrCreate();
    // Writes the choice under "customColumnKey".
    void store() const;

    bool operator==(const CustomColumnsModel &) const = default;
};
