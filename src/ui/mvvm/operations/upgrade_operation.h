#pragma once

#include "model/kv.h"
#include "mvvm/operations/sheet_operation.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class FirmwareUpload;

// The firmware upgrade: the file picked or dropped, its upload commands prepared behind the
// loading indicator, the run to the selected miners and their states. Reading, cutting and
// sending belong to the session's FirmwareUpload.
class UpgradeOperation final : public SheetOperation {
    Q_OBJECT
public:
    static inline const QString kSheet = QStringLiteral("upgrade_sheet_page");
    // Parts of the sheet.
    static inline const QString kUploadButton = QStringLiteral("upgrade_upload_button");
    static inline const QString kSendToInput = QStringLiteral("upgrade_send_to_input");
    static inline const QString kResponse = QStringLiteral("upgrade_response");
    // Asks the operator for one firmware file without waiting for the answer: `chosen` is
    // called later with the file's path, or with an empty text when the operator cancelled.
    using FilePicker = std::function<void(std::function<void(const QString &path)> chosen)>;

    explicit UpgradeOperation(OperationHost *host, QObject *parent = nullptr);

    FirmwareUpload *firmwareUpload() const;
    // Replaces the file dialog (tests); an empty function restores it.
    void setFilePicker(FilePicker picker);
    // The sheet opened: its target addresses are taken from the selection.
    void open();
    // The button "上传或拖拽": the file picker, then as dropFile.
    void pickFile();
    // A dropped or picked file: refused with an alert unless its extension is "kfw".
    void dropFile(const QString &path, const QString &name);
    // Reads and cuts the file behind the loading indicator; a file over the size limit is
    // refused with an alert and the file loaded before stays.
    void loadFile(const QString &path, const QString &name);
    void removeFile();
    // The button "升级": a confirmation, then the prepared commands and a reboot to every
    // selected miner. The sheet stays open and lists each miner's state.
    void start();
    QString fileName() const;
    const QStringList &commandList() const;
    // Per miner "Upgrading now...", then its reply or a result marker.
    const QList<KeyValueModel> &results() const;
    // "发送到: ip , ip ..." in the current language; empty until the sheet opened.
    QString sendToText() const;
    bool isLoading() const { return m_loading; }
    // An upgrade run is in progress, whichever screen started it.
    bool isUpgrading() const;
    // The button "升级" works: commands are prepared and no upgrade run is in progress.
    bool canUpgrade() const;
    void reset() override;

private:
    void _connect(FirmwareUpload *upload);
    void _onFileChosen(const QString &path);
    void _onPrepared(bool ok);

    FilePicker m_filePicker;
    QPointer<FirmwareUpload> m_connectedTo;
    QStringList m_sendToIps;
    bool m_open = false;
    bool m_loading = false; // the loading indicator shows while the file is prepared
};
