#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QString>
#include <QStringList>

class CliProfile;

// tallow-cli list [--search TEXT] [--abnormal] [--format table|csv|json]: the current farm's
// rows of the status table, in the grid's order, on standard output.
//   table  a few columns for reading, headed in the profile's language;
//   csv    every field, headed by the field names, one miner a record;
//   json   an array of objects, one per miner, keyed by the field names (absent: null).
// The field names are the status table's columns (MachineLogModel::keys()), so they stay.
class CliListCommand final {
public:
    static int run(const QStringList &arguments, CliProfile &profile);

    static QString json(const QList<MachineLogModel> &rows);
    static QString csv(const QList<MachineLogModel> &rows);
    static QString table(const QList<MachineLogModel> &rows);
};
