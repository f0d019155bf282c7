#pragma once

#include <QString>

#include <functional>

// What Loading forwards to: the overlay of the main window, or a stand-in in tests.
class LoadingBackend {
public:
    virtual ~LoadingBackend() = default;
    virtual void show(int milliseconds, const QString &text) = 0;
    virtual void success(int milliseconds) = 0;
    virtual void error(const QString &text) = 0;
    virtual void dismiss(int milliseconds, std::function<void()> done) = 0;
};
