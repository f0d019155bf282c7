#pragma once

#include "mvvm/view_controller.h"

// View model of the compact home page (`HomePage`), registered at start-up by its binding and
// made when the page first looks it up.
class HomeViewModel final : public ViewController {
    Q_OBJECT
public:
    using ViewController::ViewController;
};
