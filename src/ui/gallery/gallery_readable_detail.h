#pragma once

class QWidget;

// The machine detail further down its list, where the readable values are: hashrates with
// their unit, temperatures, fans, pools and the network, each with its own key.
class GalleryReadableDetail final {
public:
    // Scrolled to the performance and temperature groups.
    static void openAtPerformance(QWidget *window);
    // Scrolled to the pools and the network.
    static void openAtPools(QWidget *window);

private:
    static void _openAt(QWidget *window, const char *field);
};
