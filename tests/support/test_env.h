#pragma once

#include <QStandardPaths>

// Tests never touch the user's real settings or database.
inline void tallowUseTestPaths()
{
    QStandardPaths::setTestModeEnabled(true);
}
