/*
 * Opens an operation sheet of the home page and fills it with sample values or canned replies. The
 * function returned by open() selects rows, passes the action code to the registered
 * PcHomeController and then calls fillSheet, which branches on the same code. Forms are filled
 * through the controller's HomeOperations, while upgrade and command results go straight into the
 * result parsers, with no send step here.
 */
#include "gallery/gallery_operation_sheets.h"

#include "engine/batch_result.h"
#include "engine/firmware_upload.h"
#include "engine/send_command_run.h"
#include "gallery/gallery_home_farm.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/change_pool_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/send_command_operation.h"
#include "mvvm/operations/switch_mode_operation.h"
#include "mvvm/operations/upgrade_operation.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/place_service.h"
#include "service/service_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString versionReply(const QString &ip)
{
    return QStringLiteral("STATUS=S,When=1765790000,Code=22,Msg=CGMiner versions,Description=cgminer 4.11.1|"
                          "VERSION,CGMiner=4.11.1,API=3.7,STM8=20.08.01,PROD=K7,MODEL=K7,HWTYPE=MM4v2_X3,"
                          "SWTYPE=MM314,VERSION=24061801_4ec6bb0_61407fa,LOADER=d0d779de.00,DNA=0201000032a1%1,"
                          "MAC=b4a2eb32a1%1,UPAPI=2|")
        .arg(ip.section(QLatin1Char('.'), 3).toInt(), 2, 10, QLatin1Char('0'));
}

// A small firmware file of the gallery's own (random bytes, never sent anywhere).
QString sampleFirmware()
{
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("K7-2024-06-18-release.kfw"));
    QFile file(path);
    // A file left by an earlier call is reused as it is; the path is returned either way.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        QByteArray bytes(96 * 1024, '\0');
        // The product is unsigned and wraps at 32 bits, and its top byte is kept, so each new file
        // gets the same bytes: i = 1 gives 0x9E, i = 2 gives 0x3C.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 2654435761u) >> 24);
        file.write(bytes);
    }
    return path;
}

void fillSheet(PcHomeController *home, const QString &code)
{
    QStringList selected;
    for (const MachineLogModel &row : home->selectedRows())
        selected << row.ip.value_or(QString());
    while (selected.size() < 3)
        selected << QStringLiteral("10.12.1.%1").arg(selected.size() + 1);
    HomeOperations *operations = home->operations();
    if (code == QLatin1String("7")) {
        const QList<PoolModel> pools = operations->pool()->poolList();
        if (!pools.isEmpty())
            operations->pool()->selectPool(pools.first());
    } else if (code == QLatin1String("5")) {
        operations->mode()->changeSwitchMode(SwitchModeOperation::kPowerMode);
        operations->mode()->form()->setText(SwitchModeOperation::kFieldPowerLevel, QStringLiteral("5"));
    } else if (code == QLatin1String("4")) {
        using C = ChangeIpOperation;
        SheetForm *form = operations->changeIp()->form();
        form->setText(C::kFieldSegment, QStringLiteral("10.12.2.10-40"));
        form->setText(C::kFieldMask, QStringLiteral("255.255.255.0"));
        form->setText(C::kFieldGateway, QStringLiteral("10.12.2.254"));
        form->setText(C::kFieldDns1, QStringLiteral("10.12.0.53"));
        form->setText(C::kFieldDns2, QStringLiteral("10.12.0.54"));
    } else if (code == QLatin1String("9")) {
        operations->upgrade()->loadFile(sampleFirmware(), QStringLiteral("K7-2024-06-18-release.kfw"));
        // One success and one "no response" text, so the sheet has both outcomes to show.
        operations->upgrade()->firmwareUpload()->_parseUpgradeResult(
            {BatchResult::toText(selected[0], QStringLiteral("STATUS=I,When=1765790000,Code=119,Msg=ASC 0 set info: "
                                                             "upgrade success, rebooting|")),
             BatchResult::toText(selected[1], QStringLiteral("未响应"))});
    } else if (code == QLatin1String("6")) {
        operations->command()->form()->setText(SendCommandOperation::kFieldCommand, QStringLiteral("version"));
        operations->command()->run()->_parseCommandAndSave({BatchResult::toText(selected[0], versionReply(selected[0])),
                                                      BatchResult::toText(selected[1], versionReply(selected[1])),
                                                      BatchResult::toText(selected[2], QStringLiteral("未响应"))});
    }
}

} // namespace

std::function<void(QWidget *)> GalleryOperationSheets::open(const QString &code)
{
    return [code](QWidget *window) {
        // The selection comes first because fillSheet reads selectedRows() for the addresses in
        // its replies.
        GalleryHomeFarm::selectSome(window);
        PcHomeController *home = ServiceRegistry::find<PcHomeController>();
        if (!home)
            return;
        home->onSegmentPressed(code);
        fillSheet(home, code);
    };
}
