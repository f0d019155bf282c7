#include "mvvm/operations/change_ip_operation.h"

#include "db/machine_log_dao.h"
#include "engine/batch_run.h"
#include "engine/farm_session.h"
#include "engine/led_watch.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/operation_host.h"
#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <QHostAddress>

#include <exception>
#include <utility>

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

std::optional<quint32> ipv4(const QString &text)
{
    if (!isSingleAddress(text))
        return std::nullopt;
    bool ok = false;
    const quint32 value = QHostAddress(text.trimmed()).toIPv4Address(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Ones from the top, then zeros only; never all zeros.
bool isContiguousMask(quint32 mask)
{
    return mask != 0 && (~mask & (~mask + 1)) == 0;
}

bool isValidMask(const QString &text)
{
    const std::optional<quint32> mask = ipv4(text);
    return mask && isContiguousMask(*mask);
}

// Every address a target segment names (a single address or a last-octet range).
QList<quint32> segmentAddresses(const QString &segment)
{
    QList<quint32> addresses;
    const QString text = segment.trimmed();
    const QString lastOctet = text.section(QLatin1Char('.'), 3);
    const std::optional<quint32> first =
        ipv4(text.section(QLatin1Char('.'), 0, 2) + QLatin1Char('.') + lastOctet.section(QLatin1Char('-'), 0, 0));
    if (!first)
        return addresses;
    const int from = int(*first & 0xFF);
    const int to = lastOctet.contains(QLatin1Char('-')) ? lastOctet.section(QLatin1Char('-'), 1).toInt() : from;
    for (int octet = from; octet <= qMin(to, 255); ++octet)
        addresses.append((*first & 0xFFFFFF00u) | quint32(octet));
    return addresses;
}

// Why an address cannot be a miner's under this mask and gateway (a translation key).
std::optional<QString> unusableTarget(quint32 address, quint32 mask, quint32 gateway)
{
    if (address == 0)
        return QStringLiteral("目标不能为0.0.0.0");
    if (address == 0xFFFFFFFFu)
        return QStringLiteral("目标含广播地址");
    if (address >= 0xE0000000u) // 224.0.0.0 and up: multicast, then reserved
        return QStringLiteral("目标含组播地址");
    if (address == gateway)
        return QStringLiteral("目标含网关地址");
    if ((address & mask) != (gateway & mask))
        return QStringLiteral("目标不在网关的网段内");
    // A /31 or /32 has no network or broadcast address of its own.
    if (mask < 0xFFFFFFFEu) {
        if ((address & ~mask) == 0)
            return QStringLiteral("目标含网络地址");
        if ((address | mask) == 0xFFFFFFFFu)
            return QStringLiteral("目标含广播地址");
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ChangeIpOperation::targetProblem(const QString &segment, const QString &mask,
                                                        const QString &gateway)
{
    const std::optional<quint32> maskValue = ipv4(mask);
    const std::optional<quint32> gatewayValue = ipv4(gateway);
    // A mask or gateway that is not one shows its own message; the target is judged with them.
    if (!maskValue || !isContiguousMask(*maskValue) || !gatewayValue)
        return std::nullopt;
    for (quint32 address : segmentAddresses(segment)) {
        if (std::optional<QString> problem = unusableTarget(address, *maskValue, *gatewayValue))
            return problem;
    }
    return std::nullopt;
}

ChangeIpOperation::ChangeIpOperation(OperationHost *host, QObject *parent)
    : SheetOperation(Operation::ChangeIp, host, parent), m_form(new SheetForm(this))
{
    // The target is judged against the mask and gateway typed beside it.
    const SheetForm::Validator usable = [this](const QString &text) {
        return targetProblem(text, m_form->text(kFieldMask), m_form->text(kFieldGateway));
    };
    m_form->addField(
        kFieldSegment,
        SheetForm::both(SheetForm::required(), SheetForm::both(formatCheck(isTargetSegment, kSegmentFormat), usable)));
    const SheetForm::Validator address =
        SheetForm::both(SheetForm::required(), formatCheck(isSingleAddress, kAddressFormat));
    const SheetForm::Validator mask = [](const QString &text) -> std::optional<QString> {
        return isValidMask(text) ? std::nullopt : std::optional(QStringLiteral("掩码无效"));
    };
    m_form->addField(kFieldMask, SheetForm::both(address, mask));
    for (const QString &field : {kFieldGateway, kFieldDns1, kFieldDns2})
        m_form->addField(field, address);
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
    bool proposed = false; // the one-miner shortcut proposed the target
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
        proposed = true;
    }
    if (!_confirmHeldAddresses(targets)) {
        Logger::log(QStringLiteral("目标地址已被表中矿机使用, 选择取消"));
        if (proposed)
            watch->buildChangeIpList(selection());
        update({kGrid});
        return;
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

QStringList ChangeIpOperation::heldAddresses(const QList<ScanIpModel> &targets) const
{
    FarmSession *session = host()->session();
    MachineLogDao *dao = session ? session->machineLogDao() : nullptr;
    if (!dao)
        return {};
    QStringList wanted;
    QStringList leaving; // the miners of this save give up their addresses
    for (const ScanIpModel &target : targets) {
        leaving << target.ip.value_or(QString());
        if (target.targetIp && !target.targetIp->isEmpty())
            wanted << *target.targetIp;
    }
    try {
        const QStringList free = dao->missingAmong(wanted);
        QStringList held;
        for (const QString &ip : std::as_const(wanted)) {
            if (!free.contains(ip) && !leaving.contains(ip) && !held.contains(ip))
                held << ip;
        }
        return held;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("查询目标地址是否被占用失败: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

bool ChangeIpOperation::_confirmHeldAddresses(const QList<ScanIpModel> &targets) const
{
    const QStringList held = heldAddresses(targets);
    if (held.isEmpty())
        return true;
    return Dialogs::confirmDelete(
        Tr::t(QStringLiteral("提示")),
        Tr::t(QStringLiteral("目标地址已被表中矿机使用"), {{QStringLiteral("ips"), held.join(QStringLiteral(", "))}}));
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
