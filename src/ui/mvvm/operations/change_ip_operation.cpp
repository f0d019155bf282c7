#include "mvvm/operations/change_ip_operation.h"

#include "engine/batch_run.h"
#include "engine/farm_session.h"
#include "engine/led_watch.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/operation_host.h"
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

ChangeIpOperation::ChangeIpOperation(OperationHost *host, QObject *parent)
    : SheetOperation(Operation::ChangeIp, host, parent), m_form(new SheetForm(this))
{
    m_form->addField(kFieldSegment, SheetForm::both(SheetForm::required(), formatCheck(isTargetSegment, kSegmentFormat)));
    for (const QString &field : {kFieldMask, kFieldGateway, kFieldDns1, kFieldDns2})
        m_form->addField(field, SheetForm::both(SheetForm::required(), formatCheck(isSingleAddress, kAddressFormat)));
}

LedWatch *ChangeIpOperation::ledWatch() const
{
    FarmSession *session = host()->session();
    return session ? session->ledWatch() : nullptr;
}

void ChangeIpOperation::_connectWatch()
{
    LedWatch *watch = ledWatch();
    if (m_connected || !watch)
        return;
    m_connected = true;
    connect(watch, &LedWatch::changeIpListChanged, this, [this] {
        if (m_open)
            update({kGrid, kButtons});
    });
    connect(watch, &LedWatch::isListeningChanged, this, [this] {
        if (m_open)
            update({kInputs, kButtons, kGrid});
    });
    connect(watch, &LedWatch::alert, this, [this](const QString &title, const QString &message) {
        if (m_open)
            Dialogs::alert(Tr::t(title), Tr::t(message));
    });
}

void ChangeIpOperation::open()
{
    LedWatch *watch = ledWatch();
    if (!watch)
        return;
    _connectWatch();
    m_open = true;
    // A sheet opening over a watch still running starts afresh.
    if (watch->isListening())
        watch->clear();
    watch->buildChangeIpList(selection());
    update({kInputs, kGrid, kButtons});
}

void ChangeIpOperation::listenStart()
{
    LedWatch *watch = ledWatch();
    if (!watch || watch->isListening() || m_saving)
        return;
    if (!m_form->validate())
        return;
    watch->changeIpListenStart(m_form->text(kFieldSegment));
    update({kInputs, kButtons, kGrid});
}

void ChangeIpOperation::listenStop()
{
    if (LedWatch *watch = ledWatch())
        watch->changeIpListenStop(selection());
    update({kInputs, kButtons, kGrid});
}

void ChangeIpOperation::save()
{
    LedWatch *watch = ledWatch();
    if (!watch || m_saving || !m_form->validate())
        return;
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("修改后机器会自动进行重启"))))
        return;
    QList<ScanIpModel> targets = watch->changeIpTargets();
    if (targets.isEmpty()) {
        const std::optional<ScanIpModel> only = watch->applyOneMinerTarget(m_form->text(kFieldSegment));
        // Nothing to send (no miner found yet, or one miner and a range): saying so beats
        // a save that silently does nothing.
        if (!only) {
            Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("无IP数据")),
                           Tr::t(QStringLiteral("确定")));
            return;
        }
        update({kGrid});
        if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("仅仅改这一条数据吗?")))) {
            Logger::log(QStringLiteral("选择取消, 整体结束. "));
            // The target was only proposed: a later save must take the address then typed.
            watch->buildChangeIpList(selection());
            return;
        }
        targets = {*only};
    }

    BatchRun *run = nullptr;
    try {
        run = watch->changeIpSave(targets, m_form->text(kFieldMask), m_form->text(kFieldGateway),
                                  m_form->text(kFieldDns1), m_form->text(kFieldDns2));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("执行指令出现异常: ") + QString::fromUtf8(e.what()));
    }
    if (run) {
        run->setOperation(titleKey());
        // Until the run ends the sheet stays open: a second press would send it all again. Its
        // summary closes this sheet, and no other.
        m_saving = true;
        connect(run, &BatchRun::finished, this, &SheetOperation::sheetDone);
        connect(run, &QObject::destroyed, this, [this] {
            m_saving = false;
            update({kButtons});
        });
    }
    update({kInputs, kButtons, kGrid});
}

void ChangeIpOperation::reset()
{
    // Stops the watch's ports and workers at once, forgets the rows, isListening false (the
    // sheet, if it still shows during its closing transition, shows that).
    if (LedWatch *watch = ledWatch())
        watch->clear();
    m_form->clear();
    m_open = false;
}
