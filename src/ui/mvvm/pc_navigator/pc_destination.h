#pragma once

#include <QString>

// One entry of the navigation rail: its label (a translation key) and the icon names
// (Icons) shown when it is not chosen and when it is.
struct PcDestination {
    QString label;
    QString icon;
    QString selectedIcon;
};
