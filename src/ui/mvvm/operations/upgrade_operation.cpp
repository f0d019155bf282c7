/*
 * Drives a firmware upgrade from the file to the run, while the session's FirmwareUpload holds the
 * file, the commands and the results. A picked file and a dropped one take the same path: name
 * check, size check, loading indicator, then preparation, whose end comes back as a signal. The
 * upload's signals are turned into refreshes of the sheet's parts. open() and reset() frame one
 * showing of the sheet, but a run may outlive it.
 */
#include "mvvm/operations/upgrade_operation.h"

#include "engine/farm_session.h"
#include "engine/firmware_upload.h"
#include "engine/ordered_result_map.h"
#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/operations/operation_host.h"
#include "mvvm/operations/sheet/firmware_file_dialog.h"
#include "utils/logger.h"

#include <QFileInfo>
#include <QPointer>

#include <exception>

namespace {

constexpr int kSuccessToastDelayMs = 500;

// commandList() and noResults()'s caller results() return references, so the empty lists must
// outlive the call.
const QStringList &noCommands()
{
    static const QStringList none;
    return none;
}

const QList<KeyValueModel> &noResults()
{
    static const QList<KeyValueModel> none;
    return none;
}

} // namespace

UpgradeOperation::UpgradeOperation(OperationHost *host, QObject *parent)
    : SheetOperation(Operation::Upgrade, host, parent)
{
}

FirmwareUpload *UpgradeOperation::firmwareUpload() const
{
    FarmSession *session = host()->session();
    FirmwareUpload *upload = session ? session->firmwareUpload() : nullptr;
    // Its changes reach the sheet from the first use on (the host may be given its session
    // after this object was made).
    if (upload && upload != m_connectedTo)
        const_cast<UpgradeOperation *>(this)->_connect(upload);
    return upload;
}

// Called when the session's upload differs from the connected one. The former upload is cut off
// first, or its signals would go on refreshing this sheet.
void UpgradeOperation::_connect(FirmwareUpload *upload)
{
    if (m_connectedTo)
        disconnect(m_connectedTo, nullptr, this, nullptr);
    m_connectedTo = upload;
    connect(upload, &FirmwareUpload::uploadChanged, this, [this] { update({kUploadButton, kSendToInput}); });
    connect(upload, &FirmwareUpload::uploadFinished, this, &UpgradeOperation::_onPrepared);
    connect(upload, &FirmwareUpload::upgradeResultMapChanged, this, [this] { update({kResponse}); });
    // The end of a run changes canUpgrade(), and the button is refreshed together with the target
    // list.
    connect(upload, &FirmwareUpload::upgradeFinished, this, [this] { update({kSendToInput}); });
    // The upload can raise alerts after the sheet has gone; they are shown only while it is open.
    connect(upload, &FirmwareUpload::alert, this, [this](const QString &title, const QString &message) {
        if (m_open)
            Dialogs::alert(Tr::t(title), Tr::t(message));
    });
}

void UpgradeOperation::setFilePicker(FilePicker picker)
{
    m_filePicker = std::move(picker);
}

void UpgradeOperation::open()
{
    // Called for its side effect: it connects the upload's signals before the sheet shows any
    // state.
    firmwareUpload();
    m_open = true;
    m_sendToIps.clear();
    // A copy for the "发送到" text only; start() asks the host for the selection again. Rows without
    // an address are left out.
    for (const MachineLogModel &row : selection()) {
        if (row.ip)
            m_sendToIps << *row.ip;
    }
    update({kUploadButton, kSendToInput, kResponse});
}

QString UpgradeOperation::sendToText() const
{
    if (m_sendToIps.isEmpty())
        return {};
    return Tr::t(QStringLiteral("发送到")) + QStringLiteral(": ") + m_sendToIps.join(QStringLiteral(" , "));
}

QString UpgradeOperation::fileName() const
{
    const FirmwareUpload *upload = firmwareUpload();
    return upload ? upload->upgradeFileName() : QString();
}

const QStringList &UpgradeOperation::commandList() const
{
    const FirmwareUpload *upload = firmwareUpload();
    return upload ? upload->upgradeCommandList() : noCommands();
}

const QList<KeyValueModel> &UpgradeOperation::results() const
{
    const FirmwareUpload *upload = firmwareUpload();
    return upload ? upload->upgradeResultMap().entries() : noResults();
}

bool UpgradeOperation::isUpgrading() const
{
    const FirmwareUpload *upload = firmwareUpload();
    return upload && upload->isUpgrading();
}

// Also false without a session, because commandList() is empty then.
bool UpgradeOperation::canUpgrade() const
{
    return !isUpgrading() && !commandList().isEmpty();
}

void UpgradeOperation::pickFile()
{
    // The picker answers later, when this object may be gone; the guarded pointer turns such an
    // answer into nothing.
    QPointer<UpgradeOperation> self = this;
    auto chosen = [self](const QString &path) {
        if (self)
            self->_onFileChosen(path);
    };
    if (m_filePicker)
        m_filePicker(chosen);
    else
        FirmwareFileDialog::open(chosen);
}

void UpgradeOperation::_onFileChosen(const QString &path)
{
    if (path.isEmpty()) {
        Logger::log(QStringLiteral("用户取消选择文件"));
        return;
    }
    // The dialog's filter can be got round by typing a name: the same check as a drop.
    dropFile(path, QFileInfo(path).fileName());
}

void UpgradeOperation::dropFile(const QString &path, const QString &name)
{
    try {
        if (!FirmwareUpload::isUpgradeFileName(name)) {
            Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("升级文件类型有误")));
            return;
        }
        loadFile(path, name);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("拖拽上传文件出现异常: ") + QString::fromUtf8(e.what()));
    }
}

void UpgradeOperation::loadFile(const QString &path, const QString &name)
{
    FirmwareUpload *upload = firmwareUpload();
    if (!upload)
        return;
    // Refused before the indicator: the refusal's alert needs the window.
    if (FirmwareUpload::isTooLarge(path) || FirmwareUpload::isEmptyFile(path)) {
        // Called although the file will be refused, because the upload raises the alert itself.
        upload->uploadUpgrade(path, name);
        return;
    }
    // A second file chosen while the first is still being prepared shares the indicator already on
    // screen.
    if (!m_loading) {
        m_loading = true;
        Loading::show();
    }
    // A false return is closed here as a failed preparation, so the indicator does not stay up.
    if (!upload->uploadUpgrade(path, name))
        _onPrepared(false);
}

// Takes the indicator down once, guarded by m_loading. If removeFile() or reset() came first, the
// flag is already off and a late result shows no toast, but the sheet is still refreshed.
void UpgradeOperation::_onPrepared(bool ok)
{
    if (m_loading) {
        m_loading = false;
        if (ok)
            Loading::success(kSuccessToastDelayMs);
        else
            Loading::error(Tr::t(QStringLiteral("升级文件读取失败")));
        Loading::dismiss();
    }
    update({kUploadButton, kSendToInput});
}

void UpgradeOperation::removeFile()
{
    if (FirmwareUpload *upload = firmwareUpload())
        upload->removeUploadFile();
    if (m_loading) {
        // Cleared here so that a result arriving later finds nothing to announce.
        m_loading = false;
        Loading::dismiss(0);
    }
}

void UpgradeOperation::start()
{
    // Checked before the dialogs, so a call during a run or without prepared commands ends
    // silently.
    if (!canUpgrade())
        return;
    if (!requireSelection())
        return;
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认升级吗")),
                                Tr::t(QStringLiteral("成功升级后机器会自动进行重启"))))
        return;
    try {
        // A started run makes canUpgrade() false, and this refresh greys the button; the upload's
        // upgradeFinished signal refreshes it again.
        if (firmwareUpload()->doUpgrade(selection()))
            update({kSendToInput});
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("升级出现异常: ") + QString::fromUtf8(e.what()));
    }
}

void UpgradeOperation::reset()
{
    // Lowered before clear(), so that an alert raised from here on is not shown over another
    // screen.
    m_open = false;
    // A run in progress is left to finish: stopped halfway, a miner could keep a complete
    // file without the reboot that applies it, and nobody would know. Its later states show
    // if the sheet is opened again meanwhile, and "升级" waits for its end.
    if (FirmwareUpload *upload = firmwareUpload())
        upload->clear();
    m_sendToIps.clear();
    if (m_loading) {
        m_loading = false;
        Loading::dismiss(0);
    }
    update({kUploadButton, kSendToInput, kResponse});
}
