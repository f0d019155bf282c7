#pragma once

#include "mvvm/view_controller.h"

// View model of the compact settings page (`SettingPage`), registered at start-up by its binding and
// made when the page first looks it up.
class SettingViewModel final : public ViewController {
    Q_OBJECT
public:
    using ViewController::ViewController;
};
