#pragma once

#include "model/pool_model.h"
#include "mvvm/binding/sheet_form.h"

#include <QObject>

#include <optional>

class PcSettingController;
class PlaceService;

// The pool configurations of the settings (view "pool_setting", sheet
// "pool_settings_sheet_page"): the sheet's inputs, add, edit and delete. Owned by the
// settings controller: it refreshes the controller's views and asks its page for the sheet.
class PoolSection final : public QObject {
    Q_OBJECT
public:
    explicit PoolSection(PcSettingController *controller);

    SheetForm *poolForm() const { return m_poolForm; }
    // Opens the pool sheet: adding (no pool) or editing the given pool (its inputs filled).
    void openPoolSheet(const std::optional<PoolModel> &pool = std::nullopt);
    // The pool the open sheet edits; none while adding.
    const std::optional<PoolModel> &editingPool() const { return m_editingPool; }
    void addPool();
    void editPool(const PoolModel &pool);
    void delPool(const PoolModel &pool);
    void _cleanTextController();
    // Texts sent to the miners inside the pool command must not carry its separators.
    static SheetForm::Validator poolCommandFieldValidator();

private:
    PlaceService *placeService() const;
    // A saved pool: the sheet's inputs emptied, the list refreshed, the sheet closed.
    void _finishPoolSheet();

    PcSettingController *m_controller;
    SheetForm *m_poolForm = nullptr;
    std::optional<PoolModel> m_editingPool;
};
