#pragma once

#include "mvvm/binding/bindings.h"

// Registers `SettingViewModel` lazily: it is made by the first page that looks it up.
class SettingBinding final : public Bindings {
public:
    void dependencies() override;
};
