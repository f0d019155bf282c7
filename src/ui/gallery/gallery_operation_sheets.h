#pragma once

#include <QString>

#include <functional>

class QWidget;

// The home page's five operation sheets for the gallery, over the sample farm with a few
// miners selected, each filled as an operator would see it in use (the replies are samples:
// no miner is asked).
class GalleryOperationSheets final {
public:
    // Opens the sheet of the action code ("7" change pool, "5" switch mode, "4" change IP,
    // "9" upgrade, "6" send command).
    static std::function<void(QWidget *)> open(const QString &code);
};
