#pragma once

// What a route needs before its page is built: dependencies() registers the controllers
// of its pages (usually lazily, so they are made by the first page that looks them up).
class Bindings {
public:
    virtual ~Bindings() = default;
    virtual void dependencies() = 0;
};
