#pragma once

#include "i18n/app_locale.h"

#include <QString>

// A text that carries its own English and Chinese wording, for the few texts outside the
// translation table (start-up errors, frames of pages not in this version). It follows the
// current language like the table does: Chinese for "zh", English otherwise.
struct BilingualText {
    QString en;
    QString zh;

    QString current() const { return AppLocale::language() == QLatin1String(AppLocale::kChinese) ? zh : en; }
};
