#pragma once

#include "mvvm/view_controller.h"

// State of the compact layout's frame: which of its three pages the bottom bar shows.
class MainViewModel final : public ViewController {
    Q_OBJECT
public:
    static constexpr int kHome = 0;
    static constexpr int kReport = 1;
    static constexpr int kSetting = 2;
    static constexpr int kPageCount = 3;
    static inline const QString kViewId = QStringLiteral("bottom_navigator");

    using ViewController::ViewController;

    int currentIndex() const { return m_currentIndex; }
    // Shows the page at once (no animation); indexes outside the bar are ignored.
    void changeIndex(int index);

private:
    int m_currentIndex = kHome;
};
