// The operator's flows of the compact settings: prompts, confirmations and the spinner
// around the changes of setting_view_model.cpp.
#include "mvvm/setting/setting_view_model.h"

#include "db/scan_ip_dao.h"
#include "feedback/dialogs.h"
#include "feedback/place_deletion_prompt.h"
#include "feedback/loading.h"
#include "feedback/segment_format_text.h"
#include "i18n/tr.h"
#include "service/place_service.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <exception>

// The first check that hits decides: blank text, then a segment the current place already has,
// then the format. The result is a translation key and not a finished text; promptAddSegment
// translates it and asks again.
std::optional<QString> SettingViewModel::segmentError(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请输入网段");
    for (const Segment &s : currentSegmentList()) {
        if (s.segment == text) {
            Logger::log(QStringLiteral("新增网段: 输入的网段 [") + text + QStringLiteral("] , 已经存在"));
            return QStringLiteral("网段已存在");
        }
    }
    return SegmentFormatText::errorKey(text);
}

void SettingViewModel::promptAddPlace()
{
    const std::optional<QString> answer =
        Dialogs::textInput(Tr::t(QStringLiteral("新增")), Tr::t(QStringLiteral("请输入新场地名称")));
    // A blank name counts as a cancel: no place is made and no message appears.
    if (!answer || answer->trimmed().isEmpty())
        return;
    Place place;
    place.id = HiUtils::uuidHex();
    place.placeName = answer->trimmed();
    Logger::log(QStringLiteral("场地配置页面新增场地"));
    addPlace(place);
}

void SettingViewModel::confirmDelPlace(const Place &place)
{
    // The prompt is told whether a segment is being stored. delPlace tests the same flag itself,
    // so it still refuses if the deletion gets past the prompt.
    if (!PlaceDeletionPrompt::confirm(m_addingSegment))
        return;
    Loading::show();
    const bool deleted = delPlace(place);
    // A failure leaves its error toast up for the usual time.
    Loading::dismiss(deleted ? 0 : Loading::kDefaultDismissDelay);
}

// Each way out calls done once: with -1 here when there is no place or the prompt is cancelled,
// otherwise through addNetworkSegment, which takes the callback over.
void SettingViewModel::promptAddSegment(std::function<void(int)> done)
{
    if (!currentPlace()) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("请先选择一个场地")));
        if (done)
            done(-1);
        return;
    }
    const QString prompt = Tr::t(QStringLiteral("请输入新扫描网段"));
    QString label = prompt;
    QString text;
    // The label is built from the bare prompt in each round, so reasons replace each other and do
    // not pile up: a blank entry followed by a duplicate shows only the duplicate message.
    while (true) {
        const std::optional<QString> answer = Dialogs::textInput(Tr::t(QStringLiteral("新增")), label, text);
        if (!answer) {
            if (done)
                done(-1);
            return;
        }
        text = *answer;
        const std::optional<QString> error = segmentError(text);
        if (!error)
            break;
        // Asked again with what was typed, the reason under the prompt.
        label = prompt + QLatin1Char('\n') + Tr::t(*error);
    }
    addNetworkSegment(text, std::move(done));
}

void SettingViewModel::confirmDelSegment(const QString &segment)
{
    // Tested before the dialog, so nobody confirms a deletion that is then refused.
    // delNetworkSegment does not look at this flag itself.
    if (m_addingSegment) {
        Logger::log(QStringLiteral("delNetworkSegment 网段保存中, 暂不删除网段"));
        return;
    }
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认删除")), Tr::t(QStringLiteral("确认删除网段吗"))))
        return;
    Loading::show();
    Logger::log(QStringLiteral("点击了删除网段条目 ") + segment);
    const bool deleted = delNetworkSegment(segment);
    Loading::dismiss(deleted ? 0 : Loading::kDefaultDismissDelay);
}

void SettingViewModel::showSegmentCount(const QString &segment)
{
    Logger::log(segment);
    // Stays 0 when there is no DAO or service or when the query throws, and the alert then shows
    // 0.
    int count = 0;
    try {
        if (m_scanIpDao && m_places)
            count = m_scanIpDao->selectCount(segment.trimmed(), m_places->currentPlaceId());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("selectCount 查询IP数量出现异常 - ") + QString::fromUtf8(e.what()));
    }
    Dialogs::alert(Tr::t(QStringLiteral("IP数量")), QString::number(count));
}
