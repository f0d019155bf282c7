// The firmware upgrade sheet of the home controller: the file picked or dropped, its upload
// commands prepared behind the loading indicator, the run to the selected miners and its
// per-miner states. Reading, cutting and sending belong to the engine's FirmwareUpload.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/firmware_upload.h"
#include "engine/ordered_result_map.h"
#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/sheet_page/firmware_file_dialog.h"
#include "utils/logger.h"

#include <QFileInfo>
#include <QPointer>

#include <exception>

namespace {

constexpr int kSuccessToastDelayMs = 500;

} // namespace

void PcHomeController::_connectUpgrade()
{
    connect(m_firmwareUpload, &FirmwareUpload::uploadChanged, this, [this] {
        update({kUpgradeUploadButton, kUpgradeSendToInput});
    });
    connect(m_firmwareUpload, &FirmwareUpload::uploadFinished, this, &PcHomeController::_onUpgradePrepared);
    connect(m_firmwareUpload, &FirmwareUpload::upgradeResultMapChanged, this, [this] { update({kUpgradeResponse}); });
    connect(m_firmwareUpload, &FirmwareUpload::upgradeFinished, this, [this] {
        m_upgrading = false;
        update({kUpgradeSendToInput});
    });
    connect(m_firmwareUpload, &FirmwareUpload::alert, this,
            [](const QString &title, const QString &message) { Dialogs::alert(Tr::t(title), Tr::t(message)); });
}

void PcHomeController::setUpgradeFilePicker(UpgradeFilePicker picker)
{
    m_upgradeFilePicker = std::move(picker);
}

void PcHomeController::onUpgradeSheetOpened()
{
    m_upgradeSendToIps.clear();
    for (const GridRow &row : m_multipleMap.values())
        m_upgradeSendToIps << PcTableDataSource::bareIp(row);
    update({kUpgradeUploadButton, kUpgradeSendToInput, kUpgradeResponse});
}

QString PcHomeController::upgradeSendToText() const
{
    if (m_upgradeSendToIps.isEmpty())
        return {};
    return Tr::t(QStringLiteral("发送到")) + QStringLiteral(": ") + m_upgradeSendToIps.join(QStringLiteral(" , "));
}

QString PcHomeController::upgradeFileName() const
{
    return m_firmwareUpload->upgradeFileName();
}

const QStringList &PcHomeController::upgradeCommandList() const
{
    return m_firmwareUpload->upgradeCommandList();
}

const QList<KeyValueModel> &PcHomeController::upgradeResults() const
{
    return m_firmwareUpload->upgradeResultMap().entries();
}

bool PcHomeController::canUpgrade() const
{
    return !m_upgrading && !m_firmwareUpload->upgradeCommandList().isEmpty();
}

void PcHomeController::uploadFile()
{
    QPointer<PcHomeController> self = this;
    auto chosen = [self](const QString &path) {
        if (self)
            self->_onUpgradeFileChosen(path);
    };
    if (m_upgradeFilePicker)
        m_upgradeFilePicker(chosen);
    else
        FirmwareFileDialog::open(chosen);
}

void PcHomeController::_onUpgradeFileChosen(const QString &path)
{
    if (path.isEmpty()) {
        Logger::log(QStringLiteral("用户取消选择文件"));
        return;
    }
    // The dialog's filter can be got round by typing a name: the same check as a drop.
    dragUploadFile(path, QFileInfo(path).fileName());
}

void PcHomeController::dragUploadFile(const QString &path, const QString &name)
{
    try {
        if (!FirmwareUpload::isUpgradeFileName(name)) {
            Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("升级文件类型有误")));
            return;
        }
        uploadUpgrade(path, name);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("拖拽上传文件出现异常: ") + QString::fromUtf8(e.what()));
    }
}

void PcHomeController::uploadUpgrade(const QString &path, const QString &name)
{
    // Refused before the indicator: the refusal's alert needs the window.
    if (FirmwareUpload::isTooLarge(path)) {
        m_firmwareUpload->uploadUpgrade(path, name);
        return;
    }
    if (!m_upgradeLoading) {
        m_upgradeLoading = true;
        Loading::show();
    }
    if (!m_firmwareUpload->uploadUpgrade(path, name))
        _onUpgradePrepared(false);
}

void PcHomeController::_onUpgradePrepared(bool ok)
{
    if (m_upgradeLoading) {
        m_upgradeLoading = false;
        if (ok)
            Loading::success(kSuccessToastDelayMs);
        else
            Loading::error(Tr::t(QStringLiteral("升级文件读取失败")));
        Loading::dismiss();
    }
    update({kUpgradeUploadButton, kUpgradeSendToInput});
}

void PcHomeController::removeUploadFile()
{
    m_firmwareUpload->removeUploadFile();
    if (m_upgradeLoading) {
        m_upgradeLoading = false;
        Loading::dismiss(0);
    }
}

void PcHomeController::doUpgrade()
{
    if (!canUpgrade())
        return;
    if (m_multipleMap.isEmpty()) {
        Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("请选择机器")));
        return;
    }
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认升级吗")),
                                Tr::t(QStringLiteral("成功升级后机器会自动进行重启"))))
        return;
    try {
        if (m_firmwareUpload->doUpgrade(selectedRows())) {
            m_upgrading = true;
            update({kUpgradeSendToInput});
        }
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("升级出现异常: ") + QString::fromUtf8(e.what()));
    }
}

void PcHomeController::_resetUpgrade()
{
    // A run in progress is left to finish: stopped halfway, a miner could keep a complete
    // file without the reboot that applies it, and nobody would know. Its later states show
    // if the sheet is opened again meanwhile, and "升级" waits for its end.
    m_firmwareUpload->clear();
    m_upgradeSendToIps.clear();
    if (m_upgradeLoading) {
        m_upgradeLoading = false;
        Loading::dismiss(0);
    }
    update({kUpgradeUploadButton, kUpgradeSendToInput, kUpgradeResponse});
}
