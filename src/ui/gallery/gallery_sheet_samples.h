#pragma once

#include "model/machine_log_model.h"

class QWidget;

// The home page's sheets and snack bar as the gallery shows them, over `window`, with
// plausible data (no database, no miners).
class GallerySheetSamples final {
public:
    static void openColumnChooser(QWidget *window);
    static void showRunProgress(QWidget *window);
    static void showResultSnackBar(QWidget *window);
    // A summary with the read-back counts and "重试未生效".
    static void showReadbackSnackBar(QWidget *window);
    static void openMachineDetail(QWidget *window);
    static void openMachineDetailRawReply(QWidget *window);

    // A status row as a scan of a healthy miner stores it.
    static MachineLogModel machineRow();
    // Miner n of a sample farm, with values in the shapes a scan stores (no abnormality).
    static MachineLogModel farmRow(int n, const QString &placeId, const QString &ip, const QString &mask,
                                   const QString &gateway);
    // A raw status reply of the same miner.
    static QString rawStatusReply();
};
