#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcSettingController;
class QPushButton;
class TextFormWidget;
class TextWidget;

// The sheet that adds an IP segment to the farm shown on the segments page ("新增"): a
// heading naming that farm (or asking for one when there is none), the segment (required,
// one of the segment forms, checked as typed) and a description of up to three lines.
// "保存" stores the segment and its addresses; it is disabled while a save runs.
class ScanIpSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;

    explicit ScanIpSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    TextWidget *heading() const { return m_heading; }
    TextFormWidget *segmentInput() const { return m_segment; }
    TextFormWidget *descInput() const { return m_desc; }
    QPushButton *saveButton() const { return m_save; }

private:
    QString _headingText() const;
    void _save();

    PcSettingController *m_controller;
    TextWidget *m_heading = nullptr;
    TextFormWidget *m_segment = nullptr;
    TextFormWidget *m_desc = nullptr;
    QPushButton *m_save = nullptr;
};
