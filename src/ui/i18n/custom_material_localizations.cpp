/*
 * Fetches the two mode-switch labels through Tr::t on each call, so nothing is cached.
 */
#include "i18n/custom_material_localizations.h"

#include "i18n/tr.h"

QString CustomMaterialLocalizations::dialModeButtonLabel()
{
    return Tr::t(QStringLiteral("切换到表盘模式"));
}

QString CustomMaterialLocalizations::inputTimeModeButtonLabel()
{
    return Tr::t(QStringLiteral("切换到输入模式"));
}
