#pragma once

#include "mvvm/view_controller.h"

// Controller of the desktop report page; its ready step refreshes the page. The report itself
// comes from the home view model, shared with the compact layout.
class PcReportController final : public ViewController {
    Q_OBJECT
public:
    static inline const QString kViewId = QStringLiteral("pc_report");

    using ViewController::ViewController;

    void onReady() override { update({kViewId}); }
};
