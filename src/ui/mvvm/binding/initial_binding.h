#pragma once

#include "mvvm/binding/bindings.h"

// Runs when the application object starts: the compact layout's view models are
// registered (lazily) for the whole run.
class InitialBinding final : public Bindings {
public:
    // MainBinding, HomeBinding (the home view model also serves both report pages) and
    // SettingBinding, in this order.
    void dependencies() override;
};
