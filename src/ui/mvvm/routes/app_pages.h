#pragma once

#include "mvvm/routes/app_page.h"

#include <QList>

// The route table of the application.
class AppPages final {
public:
    // "/main", "/home", "/setting", "/report", "/pc_home", "/pc_report", "/pc_setting".
    static const QList<AppPage> &routes();
    // The entry of a route; nullptr for an unknown name.
    static const AppPage *find(const QString &name);
};
