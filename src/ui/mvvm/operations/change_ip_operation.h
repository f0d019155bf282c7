#pragma once

#include "mvvm/operations/sheet_operation.h"

#include "model/scan_ip_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class LedWatch;
class SheetForm;

// Change IP by LED: the five inputs of the sheet, the LED watch (the session's) that puts the
// selected miners in the order the operator lights them at the racks, and the save. The rows
// and the watch's workers belong to LedWatch; this class checks, asks and refreshes.
class ChangeIpOperation final : public SheetOperation {
    Q_OBJECT
public:
    static inline const QString kSheet = QStringLiteral("change_ip_sheet_page");
    // Parts of the sheet's body.
    static inline const QString kInputs = QStringLiteral("change_ip_settings_inputs");
    static inline const QString kGrid = QStringLiteral("change_ip_settings_grid");
    static inline const QString kButtons = QStringLiteral("change_ip_settings_buttons");
    // Fields of form().
    static inline const QString kFieldSegment = QStringLiteral("segment");
    static inline const QString kFieldMask = QStringLiteral("mask");
    static inline const QString kFieldGateway = QStringLiteral("gateway");
    static inline const QString kFieldDns1 = QStringLiteral("dns1");
    static inline const QString kFieldDns2 = QStringLiteral("dns2");

    explicit ChangeIpOperation(OperationHost *host, QObject *parent = nullptr);

    // Target segment, mask, gateway and the two DNS servers, checked as typed.
    SheetForm *form() const { return m_form; }
    LedWatch *ledWatch() const;
    // The sheet opens: one grid row per selected miner, LED "off", nothing found yet.
    void open();
    // "开始监听": validates the form, then polls the LEDs of the rows; inputs read-only.
    void listenStart();
    // "停止": ends the watch and forgets every order and target found so far.
    void listenStop();
    // "保存": validates, confirms, then gives every row with a target its DNS servers, its
    // new static address and a reboot (one miner and a single address: that address). The
    // sheet stays until this run ends (sheetDone then).
    void save();
    // A save's run is still sending: a second one would send it all again.
    bool isSaving() const { return m_saving; }
    void reset() override;

    // Why no miner can take an address of `segment` under this mask and gateway: 0.0.0.0, a
    // multicast or broadcast address, the network's or the gateway's own address, or one
    // outside the gateway's network (a translation key). Nothing when every address can, or
    // when the mask or gateway is not valid (they say so themselves).
    static std::optional<QString> targetProblem(const QString &segment, const QString &mask, const QString &gateway);
    // The targets that miners of the status table answer at now (miners of this save, which
    // leave their addresses, aside): saving asks before giving them to another miner.
    QStringList heldAddresses(const QList<ScanIpModel> &targets) const;

private:
    // The watch's changes reach the sheet's views; its alerts are said while the sheet shows.
    void _connectWatch();
    // Asks before taking addresses other miners hold; true to go on.
    bool _confirmHeldAddresses(const QList<ScanIpModel> &targets) const;

    SheetForm *m_form;
    bool m_connected = false;
    bool m_open = false;
    // Set while a save's run sends; the run's end (it deletes itself) clears it.
    bool m_saving = false;
};
