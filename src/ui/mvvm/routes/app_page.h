#pragma once

#include "mvvm/binding/bindings.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// One entry of the route table: the route's name, how to make its page, and the binding
// that registers the page's controllers first (none for the desktop pages, which make
// their own).
struct AppPage {
    QString name;
    std::function<QWidget *()> page;
    std::function<std::unique_ptr<Bindings>()> binding = {};
};
