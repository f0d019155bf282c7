#pragma once

#include "mvvm/binding/bindings.h"

// Registers `HomeViewModel` lazily: it is made by the first page that looks it up.
class HomeBinding final : public Bindings {
public:
    void dependencies() override;
};
