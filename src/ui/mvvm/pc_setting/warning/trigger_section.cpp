// Warning triggers: the trigger sheet's choices, add, enable and delete, and the list's
// descriptions in the chosen temperature unit.
#include "mvvm/pc_setting/warning/trigger_section.h"

#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <QTimer>

#include <cmath>

namespace {

using C = PcSettingController;

const QString kPoolAttribute = QStringLiteral("1");
const QString kTemperatureAttribute = QStringLiteral("2");
constexpr int kResetDelayMs = 500;

// The label key of a code in one of the code tables; the code itself when unknown.
QString labelOf(const QList<KeyValueModel> &table, const QString &code)
{
    for (const KeyValueModel &item : table) {
        if (item.key == code)
            return item.value.toString();
    }
    return code;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

TriggerSection::TriggerSection(PcSettingController *controller) : QObject(controller), m_controller(controller)
{
    m_triggerForm = new SheetForm(this);
    m_triggerForm->addField(
        C::kFieldValue, SheetForm::both(SheetForm::required(), [](const QString &text) -> std::optional<QString> {
            bool ok = false;
            const double entered = text.trimmed().toDouble(&ok);
            if (!ok)
                return QStringLiteral("请输入数字");
            const double celsius = getTempUnit() == QStringLiteral("°F") ? (entered - 32) * 5 / 9 : entered;
            if (!TriggerModel::isCelsiusInRange(celsius))
                return QStringLiteral("温度超出范围");
            return std::nullopt;
        }));
}

PlaceService *TriggerSection::placeService() const
{
    return m_controller->placeService();
}

void TriggerSection::openTriggerSheet()
{
    // A pool deleted since the last save leaves the remembered position past the end of the
    // list; the choice then starts on the first pool instead of on nothing.
    bool ok = false;
    const int index = m_triggerPoolIndex.toInt(&ok);
    if (!ok || index < 0 || index >= placeService()->pools()->poolList().size())
        m_triggerPoolIndex = QStringLiteral("0");
    emit m_controller->sheetRequested(C::kTriggerSheet);
}

QString TriggerSection::getTempUnit()
{
    try {
        if (HiCache::getInstance()->getInt(QString(HiCache::tempUnitKey)) == C::kFahrenheit)
            return QStringLiteral("°F");
    } catch (const std::exception &e) {
        // A hand-edited value of another type: show Celsius, the stored unit.
        Logger::log(QStringLiteral("读取温度单位出现异常 - ") + QString::fromUtf8(e.what()));
    }
    return QStringLiteral("°C");
}

void TriggerSection::changeTriggerValue(const std::optional<QString> &key)
{
    if (!key)
        return;
    m_triggerAttribute = *key;
    m_controller->update({C::kTriggerSheet});
}

void TriggerSection::changeTriggerConditionValue(const std::optional<QString> &key)
{
    if (!key)
        return;
    m_triggerConditionValue = *key;
    m_controller->update({C::kTriggerSheet});
}

void TriggerSection::changeTriggerPoolValue(const QString &index)
{
    m_triggerPoolIndex = index;
    m_controller->update({C::kTriggerSheet});
}

bool TriggerSection::showDropdownInForm() const
{
    return m_triggerAttribute == kPoolAttribute;
}

QString TriggerSection::_getPoolSettingName(const QString &position) const
{
    const QList<PoolModel> &pools = placeService()->pools()->poolList();
    bool ok = false;
    const int index = position.toInt(&ok);
    if (!ok || index < 0 || index >= pools.size())
        throw HiError(QStringLiteral("no pool at position %1 of %2 pools").arg(position).arg(pools.size()));
    return pools.at(index).name.value_or(QString());
}

QString TriggerSection::triggerDescription(const TriggerModel &trigger)
{
    const QString attribute = trigger.attribute.value_or(QString());
    const QString value = trigger.triggerValue.value_or(QString());
    QString shown = value;
    if (attribute == kTemperatureAttribute) {
        // Stored in °C; a value that is no number (written by hand) is shown as it stands.
        if (isNumber(value)) {
            const QString unit = getTempUnit();
            shown =
                (unit == QStringLiteral("°F") ? HiUtils::celsiusToFahrenheit(value) : value) + QLatin1Char(' ') + unit;
        }
    }
    return Tr::t(labelOf(HiConstant::triggerAttributeListTxt(), attribute)) + QLatin1Char(' ') +
           Tr::t(labelOf(HiConstant::triggerConditionListTxt(), trigger.triggerCondition.value_or(QString()))) +
           QLatin1Char(' ') + shown;
}

void TriggerSection::doAddTrigger()
{
    const QString placeId = m_controller->shownPlaceId();
    if (placeId.isEmpty()) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("请先选择一个场地")));
        return;
    }
    // The value input is only on the sheet for a temperature; a pool trigger has no value to check.
    if (!showDropdownInForm() && !m_triggerForm->validate())
        return;
    Loading::show();
    // What the operator is told when the save fails.
    QString failureKey = QStringLiteral("请重试");
    try {
        const QString attribute = m_triggerAttribute;
        QString value;
        if (attribute == kPoolAttribute) {
            if (placeService()->pools()->poolList().isEmpty())
                failureKey = QStringLiteral("请先添加矿池配置");
            value = _getPoolSettingName(m_triggerPoolIndex);
        } else {
            const QString input = m_triggerForm->text(C::kFieldValue).trimmed();
            value = input;
            if (getTempUnit() == QStringLiteral("°F")) {
                value = HiUtils::fahrenheitToCelsius(input);
                Logger::log(QStringLiteral("[doAddTrigger]华氏度转换摄氏度，原值为:") + input +
                            QStringLiteral(",转换后的值为:") + value);
            }
            if (!isNumber(value))
                failureKey = QStringLiteral("请输入数字");
            else if (!TriggerModel::isCelsiusInRange(value.toDouble()))
                failureKey = QStringLiteral("温度超出范围");
        }
        TriggerModel trigger;
        trigger.id = HiUtils::uuidHex();
        trigger.placeId = placeId;
        trigger.attribute = attribute;
        trigger.triggerValue = value;
        trigger.triggerCondition = m_triggerConditionValue;
        trigger.enable = true;
        Logger::log(QStringLiteral("添加触发器: ") + trigger.toString());
        placeService()->triggers()->addTrigger(trigger);
        m_controller->_reloadTempLists();
        m_controller->update({C::kWarningSetting});
        resetTriggerSheetPage();
        Loading::success(kResetDelayMs);
    } catch (const std::exception &e) {
        // The sheet stays open with what was entered, so the operator can correct it.
        Logger::log(QStringLiteral("doAddTrigger 添加触发器出现异常 - ") + QString::fromUtf8(e.what()));
        Loading::error(Tr::t(failureKey));
    }
    Loading::dismiss();
}

void TriggerSection::doEnableTrigger(const TriggerModel &trigger, bool flag)
{
    if (!trigger.id)
        return;
    Logger::log(QStringLiteral("点击了是否启用触发器的开关: ") + *trigger.id + QStringLiteral(" value : [") +
                (flag ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("]"));
    try {
        placeService()->triggers()->enableTrigger(*trigger.id, flag);
        // The temporary list holds copies: read them again so the switch shows what is stored.
        m_controller->_reloadTempLists();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("启用触发器出现异常 - ") + QString::fromUtf8(e.what()));
    }
    m_controller->update({C::kWarningSetting});
}

void TriggerSection::doDelTrigger(const TriggerModel &trigger)
{
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认删除")), Tr::t(QStringLiteral("确认删除触发器吗"))))
        return;
    Loading::show();
    try {
        Logger::log(QStringLiteral("点击了删除触发器条目 ") + trigger.toString());
        placeService()->triggers()->delTrigger(trigger);
        m_controller->_reloadTempLists();
        m_controller->update({C::kWarningSetting});
        Loading::success();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("doDelTrigger - 删除触发器出现异常 ") + QString::fromUtf8(e.what()));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    Loading::dismiss();
}

void TriggerSection::resetTriggerSheetPage()
{
    Logger::log(QStringLiteral("重置Trigger Sheet页"));
    emit m_controller->closeSheetRequested();
    // Emptied only once the sheet has gone, so it does not flash back to its defaults while closing.
    QTimer::singleShot(kResetDelayMs, this, [this] {
        Logger::log(QStringLiteral("重置Trigger Sheet页 延迟 - 重置 输入框 控制器内容"));
        m_triggerAttribute = kPoolAttribute;
        m_triggerConditionValue = QStringLiteral("1");
        m_triggerForm->clear();
        m_controller->update({C::kTriggerSheet});
    });
}
