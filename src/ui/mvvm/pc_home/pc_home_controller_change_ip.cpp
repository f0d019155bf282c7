// The change IP sheet's side of the home controller: its five inputs, the LED watch that
// puts the selected miners in the order the operator lights them, and the save. The rows
// and the watch's workers belong to LedWatch; this file checks, asks and refreshes.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/batch_run.h"
#include "engine/led_watch.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <exception>

namespace {

const QString kAddressFormat = QStringLiteral("e.g. 192.168.3.1");
const QString kSegmentFormat = QStringLiteral("e.g. 192.168.3.1\ne.g. 192.168.3.1-10");

bool isSingleAddress(const QString &text)
{
    return ParseIpUtils::ipType1().match(text).hasMatch();
}

// A single address, or a last-octet range that holds at least one address: a range written
// backwards would leave every miner found without a target.
bool isTargetSegment(const QString &text)
{
    if (isSingleAddress(text))
        return true;
    if (!ParseIpUtils::ipType2().match(text).hasMatch())
        return false;
    const QString lastOctet = text.section(QLatin1Char('.'), 3);
    return lastOctet.section(QLatin1Char('-'), 0, 0).toInt() <= lastOctet.section(QLatin1Char('-'), 1).toInt();
}

// The format half of a check; the empty text is left to "required".
SheetForm::Validator formatCheck(bool (*accepts)(const QString &), const QString &message)
{
    return [accepts, message](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return std::nullopt;
        try {
            if (accepts(text))
                return std::nullopt;
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("更改IP的Dialog中, 检查IP格式出现异常: ") + QString::fromUtf8(e.what()));
        }
        return message;
    };
}

} // namespace

SheetForm *PcHomeController::_makeChangeIpForm()
{
    auto *form = new SheetForm(this);
    form->addField(kFieldChangeIpSegment,
                   SheetForm::both(SheetForm::required(), formatCheck(isTargetSegment, kSegmentFormat)));
    for (const QString &field : {kFieldChangeIpMask, kFieldChangeIpGateway, kFieldChangeIpDns1, kFieldChangeIpDns2})
        form->addField(field, SheetForm::both(SheetForm::required(), formatCheck(isSingleAddress, kAddressFormat)));
    return form;
}

void PcHomeController::_connectChangeIp()
{
    if (m_changeIpConnected)
        return;
    m_changeIpConnected = true;
    connect(m_ledWatch, &LedWatch::changeIpListChanged, this, [this] {
        update({kChangeIpSettingsGrid, kChangeIpSettingsButtons});
    });
    connect(m_ledWatch, &LedWatch::isListeningChanged, this, [this] {
        update({kChangeIpSettingsInputs, kChangeIpSettingsButtons, kChangeIpSettingsGrid});
    });
}

void PcHomeController::_buildChangeIpDialog()
{
    _connectChangeIp();
    // A sheet opening over a watch still running (never through the page) starts afresh.
    if (m_ledWatch->isListening())
        m_ledWatch->clear();
    m_ledWatch->buildChangeIpList(selectedRows());
    update({kChangeIpSettingsInputs, kChangeIpSettingsGrid, kChangeIpSettingsButtons});
}

void PcHomeController::changeIpListenStart()
{
    if (m_ledWatch->isListening() || m_changeIpSaving)
        return;
    if (!m_changeIpForm->validate())
        return;
    m_ledWatch->changeIpListenStart(m_changeIpForm->text(kFieldChangeIpSegment));
    update({kChangeIpSettingsInputs, kChangeIpSettingsButtons, kChangeIpSettingsGrid});
}

void PcHomeController::changeIpListenStop()
{
    m_ledWatch->changeIpListenStop(selectedRows());
    update({kChangeIpSettingsInputs, kChangeIpSettingsButtons, kChangeIpSettingsGrid});
}

bool PcHomeController::isChangeIpSaving() const
{
    return m_changeIpSaving;
}

void PcHomeController::changeIpSave()
{
    if (m_changeIpSaving || !m_changeIpForm->validate())
        return;
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("修改后机器会自动进行重启"))))
        return;
    QList<ScanIpModel> targets = m_ledWatch->changeIpTargets();
    if (targets.isEmpty()) {
        const std::optional<ScanIpModel> only =
            m_ledWatch->applyOneMinerTarget(m_changeIpForm->text(kFieldChangeIpSegment));
        // Nothing to send (no miner found yet, or one miner and a range): saying so beats
        // a save that silently does nothing.
        if (!only) {
            Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("无IP数据")),
                           Tr::t(QStringLiteral("确定")));
            return;
        }
        update({kChangeIpSettingsGrid});
        if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("仅仅改这一条数据吗?")))) {
            Logger::log(QStringLiteral("选择取消, 整体结束. "));
            // The target was only proposed: a later save must take the address then typed.
            m_ledWatch->buildChangeIpList(selectedRows());
            return;
        }
        targets = {*only};
    }

    BatchRun *run = nullptr;
    try {
        run = m_ledWatch->changeIpSave(
            targets, m_changeIpForm->text(kFieldChangeIpMask), m_changeIpForm->text(kFieldChangeIpGateway),
            m_changeIpForm->text(kFieldChangeIpDns1), m_changeIpForm->text(kFieldChangeIpDns2));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("执行指令出现异常: ") + QString::fromUtf8(e.what()));
    }
    if (run) {
        run->setOperation(m_operationKey);
        // Until the run ends the sheet stays open: a second press would send it all again. Its
        // summary closes this sheet, and no other.
        m_changeIpSaving = true;
        connect(run, &BatchRun::finished, this, [this] { emit operationSheetDone(QStringLiteral("4")); });
        connect(run, &QObject::destroyed, this, [this] {
            m_changeIpSaving = false;
            update({kChangeIpSettingsButtons});
        });
    }
    update({kChangeIpSettingsInputs, kChangeIpSettingsButtons, kChangeIpSettingsGrid});
}

void PcHomeController::_resetChangeIp()
{
    // Stops the watch's ports and workers at once, forgets the rows, isListening false.
    m_ledWatch->clear();
    m_changeIpForm->clear();
}
