#pragma once

#include "mvvm/pc_setting/widgets/setting_choice.h"

class PcSettingController;

// The place choice of the segment, trigger and schedule pages (170 logical pixels): every
// place by name, showing the temporary place when one is chosen, else the current place
// (nothing when there is none). A pick shows that place's entries on the page; the current
// place does not change.
class PlaceChoice final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 170;

    explicit PlaceChoice(PcSettingController *controller, QWidget *parent = nullptr);

    // Re-reads the places and the shown place.
    void reload();
    SettingChoice *choice() const { return m_choice; }

private:
    PcSettingController *m_controller;
    SettingChoice *m_choice = nullptr;
};
