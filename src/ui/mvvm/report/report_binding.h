#pragma once

#include "mvvm/binding/bindings.h"

// Registers `ReportViewModel` lazily: it is made by the first page that looks it up.
class ReportBinding final : public Bindings {
public:
    void dependencies() override;
};
