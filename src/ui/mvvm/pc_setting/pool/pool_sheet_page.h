#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcSettingController;
class QPushButton;
class TextFormWidget;

// The pool sheet: name, worker, the three pool addresses and the password (hidden as typed),
// each checked as the operator types. Adding saves with "保存"; editing keeps the name
// read-only (triggers refer to a pool by name) and saves with "更改".
class PoolSheetPage final : public SheetPage {
    Q_OBJECT
public:
    // The widest the sheet may be: pool addresses are long.
    static constexpr int kSheetWidth = 560;

    explicit PoolSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    // The input of a pool form field (PcSettingController::kField...), nullptr if none.
    TextFormWidget *input(const QString &field) const;
    QPushButton *saveButton() const { return m_save; }

private:
    void _save();
    void _retranslate();

    PcSettingController *m_controller;
    QList<QPair<QString, TextFormWidget *>> m_inputs;
    QPushButton *m_save = nullptr;
};
