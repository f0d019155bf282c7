// tallow-cli: scan, list and batch operations on the window's profile, from a terminal or a
// script. No widgets: QtCore and tallow_core only.
#include "cli_app.h"

#include "utils/hi_profile.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The window's name: the per-user directories, and so the default profile, are the same.
    QCoreApplication::setApplicationName(QString::fromLatin1(HiProfile::kApplicationName));
    // Log lines go to the profile's log file only: standard error is the operator's progress.
    QLoggingCategory::setFilterRules(QStringLiteral("Logger.info=false"));
    return CliApp::run(QCoreApplication::arguments());
}
