#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a database file must be for this program to use it: the schema version the program
// stamps into it (PRAGMA user_version) and, for each of its tables, the columns it reads and
// writes. A file stamped with a later version, or with one of these tables lacking a column,
// is refused when it is opened, before anything is written to it.
struct HiDbSchema {
    struct Table {
        QString name;
        QStringList columns;
    };

    int version = 0;
    QList<Table> tables;
};
