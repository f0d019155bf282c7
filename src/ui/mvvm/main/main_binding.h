#pragma once

#include "mvvm/binding/bindings.h"

// Registers `MainViewModel` lazily: it is made by the first page that looks it up.
class MainBinding final : public Bindings {
public:
    void dependencies() override;
};
