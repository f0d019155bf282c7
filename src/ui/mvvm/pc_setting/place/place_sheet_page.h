#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcSettingController;
class QPushButton;
class TextFormWidget;

// The sheet that adds a farm ("新增场地"): its name (required) and a description of up to
// three lines, checked as typed; "保存" stores the farm. The new farm does not become the
// current one.
class PlaceSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 400;
    static constexpr int kMaxWidth = 560;

    explicit PlaceSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    TextFormWidget *nameInput() const { return m_name; }
    TextFormWidget *descInput() const { return m_desc; }
    QPushButton *saveButton() const { return m_save; }

private:
    PcSettingController *m_controller;
    TextFormWidget *m_name = nullptr;
    TextFormWidget *m_desc = nullptr;
    QPushButton *m_save = nullptr;
};
