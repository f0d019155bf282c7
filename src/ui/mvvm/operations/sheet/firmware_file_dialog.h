#pragma once

#include <QString>

#include <functional>

// The file dialog of the upgrade sheet: one existing firmware file ("*.kfw"), opened over
// the main window without a nested event loop. `chosen` runs once, with the chosen path or
// with an empty text when the operator cancels.
class FirmwareFileDialog final {
public:
    static void open(std::function<void(const QString &path)> chosen);
    // The dialog's name filter, e.g. "Firmware (*.kfw)" in the current language.
    static QString nameFilter();
};
