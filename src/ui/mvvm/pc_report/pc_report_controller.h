#pragma once

#include "mvvm/view_controller.h"

// Controller of the desktop report placeholder; its ready step refreshes the page.
class PcReportController final : public ViewController {
    Q_OBJECT
public:
    static inline const QString kViewId = QStringLiteral("pc_report");

    using ViewController::ViewController;

    void onReady() override { update({kViewId}); }
};
