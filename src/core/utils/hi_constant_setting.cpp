/*
 * Provides the code tables of the settings and keeps one copy of the setting record in the
 * process, in front of the store. The copy is filled by the first read, replaced by each save or
 * successful reload, and emptied by forgetSettingConfig. Callers get the record by value, so an
 * edit counts only once it is passed to setSettingConfig. No lock guards the copy, so these calls
 * belong on one thread.
 */
#include "utils/hi_constant.h"

#include "model/app_setting_model.h"
#include "model/record_json.h"
#include "utils/hi_cache.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <optional>

namespace {

// The record handed out by getSettingConfig; one per process (UI thread).
std::optional<AppSettingModel> &keptRecord()
{
    // Empty means that the store has not been read yet, or that the record was forgotten. The
    // reference lets the callers below assign or reset the one shared copy.
    static std::optional<AppSettingModel> record;
    return record;
}

AppSettingModel firstRunRecord()
{
    // One Place, with one id, is copied into both the list and currentPlace, so the current place
    // matches its list entry. Generating the id twice would break that match.
    Place place;
    place.id = HiUtils::uuid36();
    place.placeName = QStringLiteral("My Farm");

    AppSettingModel record;
    record.usageModel = 0;
    record.placeList = QList<Place>{place};
    record.currentPlace = place;
    record.networkSegmentMap = QMap<QString, NetworkSegment>{};
    record.fieldList = QList<CustomField>{};
    return record;
}

} // namespace

// The codes of these tables are stored in saved records, so renumbering an entry would change the
// meaning of records already on disk.
const QList<KeyValueModel> &HiConstant::triggerAttributeListTxt()
{
    static const QList<KeyValueModel> list{
        {QStringLiteral("1"), QStringLiteral("矿池")},
        {QStringLiteral("2"), QStringLiteral("环境温度")},
    };
    return list;
}

const QList<KeyValueModel> &HiConstant::triggerConditionListTxt()
{
    static const QList<KeyValueModel> list{
        {QStringLiteral("1"), QStringLiteral("大于")},
        {QStringLiteral("2"), QStringLiteral("小于")},
        {QStringLiteral("3"), QStringLiteral("等于")},
        {QStringLiteral("4"), QStringLiteral("不等于")},
    };
    return list;
}

const QList<KeyValueModel> &HiConstant::scheduleActionListTxt()
{
    static const QList<KeyValueModel> list{
        {QStringLiteral("1"), QStringLiteral("睡眠")},
        {QStringLiteral("2"), QStringLiteral("唤醒")},
    };
    return list;
}

const QList<KeyValueModel> &HiConstant::SCHEDULE_WEEK_LIST()
{
    static const QList<KeyValueModel> list{
        {QStringLiteral("1"), QStringLiteral("周一")}, {QStringLiteral("2"), QStringLiteral("周二")},
        {QStringLiteral("3"), QStringLiteral("周三")}, {QStringLiteral("4"), QStringLiteral("周四")},
        {QStringLiteral("5"), QStringLiteral("周五")}, {QStringLiteral("6"), QStringLiteral("周六")},
        {QStringLiteral("7"), QStringLiteral("周日")},
    };
    return list;
}

const QList<KeyValueModel> &HiConstant::languageDropdownItems()
{
    static const QList<KeyValueModel> list{
        {QStringLiteral("zh"), QStringLiteral("中文")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("system"), QStringLiteral("System")},
    };
    return list;
}

AppSettingModel HiConstant::getSettingConfig()
{
    // After the first success the store is not asked again, until forgetSettingConfig empties the
    // copy.
    if (keptRecord())
        return *keptRecord();

    const std::optional<QString> stored = HiCache::getInstance()->getString(HiCache::settingKey);
    AppSettingModel record;
    if (!stored) {
        record = firstRunRecord();
        Logger::log(QStringLiteral("初始化AppSettingModel ") + record.toString());
        // Saved at once so that the generated id is the same at the next start. If the store is
        // not loaded, the write does nothing and the record lasts only as long as the process
        // keeps it.
        setSettingConfig(record);
    } else {
        Logger::log(QStringLiteral("初始化AppSettingModel ") + *stored);
        // Throws for a damaged text; the store keeps it untouched for the operator to inspect.
        record = AppSettingModel::fromJson(RecordJson::decodeObject(*stored));
    }
    // Reached only when decoding succeeded. After a throw nothing is kept, so the next call reads
    // the store and reports the damage again.
    keptRecord() = record;
    return record;
}

void HiConstant::setSettingConfig(const AppSettingModel &record)
{
    const QString text = record.toJsonText();
    Logger::log(QStringLiteral("设定AppSetting的值: ") + text);
    // A write that fails is logged by the store and not reported here, so the new record is kept
    // for this process in either case.
    HiCache::getInstance()->setString(HiCache::settingKey, text);
    keptRecord() = record;
}

std::optional<AppSettingModel> HiConstant::reloadSettingConfig()
{
    // Takes the value the store holds at this moment; HiCache::refresh() is the call that reads
    // the file again.
    const std::optional<QString> stored = HiCache::getInstance()->getString(HiCache::settingKey);
    if (!stored)
        return std::nullopt;
    try {
        // Decoded into a local first: if this throws, the kept record has not been touched.
        AppSettingModel record = AppSettingModel::fromJson(RecordJson::decodeObject(*stored));
        keptRecord() = record;
        return record;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("读取其他程序保存的设置失败: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void HiConstant::forgetSettingConfig()
{
    // Only the copy in the process goes; the stored text stays.
    keptRecord().reset();
}
