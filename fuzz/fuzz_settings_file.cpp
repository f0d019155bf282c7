// The settings file as the program finds it at start-up: whatever bytes are in the INI
// file (hand edits, a half-copied file, another program's file) go through the settings
// store and the record readers. Nothing may crash; values the store cannot give as the
// asked type are refused with HiError.
#include "fuzz_check.h"
#include "fuzz_env.h"
#include "model/app_setting_model.h"
#include "model/custom_columns_model.h"
#include "model/record_json.h"
#include "utils/hi_cache.h"
#include "utils/hi_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir *storage = nullptr;

template <typename T> void attempt(T read)
{
    try {
        read();
    } catch (const HiError &) {
        // a value of another type, or a damaged record
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnv::init(argc, argv);
    storage = new QTemporaryDir();
    HiCache::setStorageDirectory(storage->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    HiCache::reset();
    {
        QFile file(QDir(storage->path()).absoluteFilePath(QString(HiCache::fileName)));
        FuzzCheck::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the settings file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    HiCache *cache = HiCache::getInstance();
    const QString textKeys[] = {
        HiCache::settingKey,         HiCache::poolSettingKey,         HiCache::triggerSettingKey,
        HiCache::scheduleSettingKey, HiCache::threadDelayIntervalKey, HiCache::i18nKey,
        HiCache::customColumnKey};
    const QString numberKeys[] = {HiCache::autoScanIntervalKey, HiCache::threadCountIntervalKey, HiCache::tempUnitKey,
                                  HiCache::scanLanPaceKey, HiCache::scanMaxInFlightKey};
    for (const QString &key : textKeys)
        attempt([&] { cache->getString(key); });
    for (const QString &key : numberKeys)
        attempt([&] { cache->getInt(key); });
    attempt([&] { cache->getBool(HiCache::enableLoopKey); });
    cache->deviceAdminUser();
    cache->deviceAdminPassword();
    attempt([&] {
        if (const auto stored = cache->getString(HiCache::settingKey))
            AppSettingModel::fromJson(RecordJson::decodeObject(*stored));
    });
    attempt([&] {
        if (const auto stored = cache->getString(HiCache::customColumnKey))
            CustomColumnsModel::fromJsonText(*stored);
    });
    return 0;
}
