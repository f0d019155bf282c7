#pragma once

#include <QString>

// The route names of the application.
namespace AppRoutes {

inline const QString main = QStringLiteral("/main");
inline const QString home = QStringLiteral("/home");
inline const QString setting = QStringLiteral("/setting");
inline const QString report = QStringLiteral("/report");
inline const QString pcHome = QStringLiteral("/pc_home");
inline const QString pcReport = QStringLiteral("/pc_report");
inline const QString pcSetting = QStringLiteral("/pc_setting");

// The route the application opens first.
inline const QString initial = main;

} // namespace AppRoutes
