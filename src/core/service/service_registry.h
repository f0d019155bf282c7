#pragma once

#include <QObject>

#include <functional>
#include <typeindex>
#include <typeinfo>

// The process-wide table of long-lived services and screen controllers, looked up by type:
//
//   ServiceRegistry::put(dbService);                                   // immediate
//   ServiceRegistry::lazyPut<HomeViewModel>([] { return new HomeViewModel; }); // made on first find
//   DbService *db = ServiceRegistry::find<DbService>();                // nullptr when absent
//
// The registry owns what it holds: remove() and clear() delete the instance, calling its
// onClose() first when the type has one (screen controllers release what they hold there).
// An instance registered with a lifetime owner is removed when that owner is destroyed, so
// a controller made by a view goes away together with the view.
//
// Use on the user-interface thread only (worker threads never look anything up).
class ServiceRegistry final {
public:
    // Registers the instance under T, replacing (and deleting) another instance registered
    // under T. With an owner, the entry is removed when the owner is destroyed. Returns it.
    template <typename T> static T *put(T *instance, QObject *lifetimeOwner = nullptr)
    {
        const quint64 serial = putEntry(std::type_index(typeid(T)), instance, disposer<T>());
        if (lifetimeOwner)
            watchOwner(std::type_index(typeid(T)), serial, lifetimeOwner);
        return instance;
    }

    // Registers a factory under T; the instance is made by the first find<T>(). Does
    // nothing when T is already registered (made or not).
    template <typename T> static void lazyPut(std::function<T *()> factory)
    {
        putFactory(
            std::type_index(typeid(T)), [factory = std::move(factory)]() -> void * { return factory(); },
            disposer<T>());
    }

    // The instance registered under T, made now when only its factory is registered;
    // nullptr when T is not registered.
    template <typename T> static T *find() { return static_cast<T *>(findEntry(std::type_index(typeid(T)))); }

    // Registered, either as an instance or as a factory.
    template <typename T> static bool isRegistered() { return contains(std::type_index(typeid(T)), false); }

    // Registered and already made.
    template <typename T> static bool isPrepared() { return contains(std::type_index(typeid(T)), true); }

    // Removes T's entry, closing and deleting its instance. False when T was not registered.
    template <typename T> static bool remove() { return removeEntry(std::type_index(typeid(T)), 0); }

    // Removes every entry, the latest registered first.
    static void clear();
    static int count();

private:
    using Disposer = std::function<void(void *)>;

    template <typename T> static Disposer disposer()
    {
        return [](void *p) {
            T *instance = static_cast<T *>(p);
            if constexpr (requires(T & t) { t.onClose(); })
                instance->onClose();
            delete instance;
        };
    }

    // Each registration gets a serial number, never reused.
    static quint64 putEntry(std::type_index type, void *instance, Disposer dispose);
    static void putFactory(std::type_index type, std::function<void *()> factory, Disposer dispose);
    static void *findEntry(std::type_index type);
    static bool contains(std::type_index type, bool prepared);
    // Removes the entry; with a serial, only while the entry is still that registration.
    static bool removeEntry(std::type_index type, quint64 onlySerial);
    static void watchOwner(std::type_index type, quint64 serial, QObject *owner);
};
