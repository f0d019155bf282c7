#pragma once

#include "widget/sheet_page.h"

#include <QPointer>

class PcHomeController;
class QPushButton;
class QTableView;
class ScanDiffTableModel;
class TextWidget;

// The list behind the scan banner: every miner the last scan found new, missing, moved or
// changed, with the export of the list and "select for batch", which puts the listed miners
// into the home page's selection and closes the sheet.
class ScanDiffSheetPage final : public SheetPage {
    Q_OBJECT
public:
    explicit ScanDiffSheetPage(PcHomeController *controller, QWidget *parent = nullptr);

    ScanDiffTableModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *selectButton() const { return m_select; }

private:
    void _reload();

    QPointer<PcHomeController> m_controller;
    TextWidget *m_caption = nullptr;
    ScanDiffTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_select = nullptr;
};
