#pragma once

#include "db/hi_db_error.h"
#include "i18n/bilingual_text.h"
#include "utils/hi_cache.h"

#include <QString>

// What a start-up failure on a file is, in a few words, and what the operator can do about
// it. Every advice says that the file was left unchanged: nothing is repaired or replaced.
class StartupAdvice final {
public:
    // The error line for a settings store that could not be loaded from path.
    static QString settingsProblem(HiCache::LoadProblem problem, const QString &path);
    static BilingualText forSettings(HiCache::LoadProblem problem);
    static BilingualText forDatabase(HiDbError::Kind kind);
};
