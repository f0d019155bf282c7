#pragma once

#include "responsive/sheet_stack.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ModalSheet;
class PcSettingController;
class QWidget;

// Answers the settings controller's requests for sheets: the place, segment, pool, trigger
// and schedule sheets, presented over the host's window (a dialog in a wide window, from
// the bottom in a narrow one). Each sheet's close button runs the controller's reset of
// that sheet; "close the sheet" closes the latest one still open.
class SettingSheetPresenter final : public QObject {
    Q_OBJECT
public:
    SettingSheetPresenter(PcSettingController *controller, QWidget *host);

    ModalSheet *topSheet() const { return m_sheets.topSheet(); }
    bool closeTopSheet() { return m_sheets.closeTopSheet(); }
    // The body of the latest open sheet (the sheet page), or nullptr.
    QWidget *topContent() const;
    // The sheet id of the latest sheet opened ("" before any).
    QString lastSheetId() const { return m_lastSheetId; }

    void open(const QString &sheetId);

private:
    PcSettingController *m_controller;
    QWidget *m_host;
    SheetStack m_sheets;
    QString m_lastSheetId;
};
