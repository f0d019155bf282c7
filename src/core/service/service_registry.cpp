#include "service/service_registry.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

struct Entry {
    void *instance = nullptr;
    std::function<void *()> factory;
    std::function<void(void *)> dispose;
    quint64 serial = 0; // registration order (clear() goes backwards) and identity
};

std::unordered_map<std::type_index, Entry> &entries()
{
    static std::unordered_map<std::type_index, Entry> map;
    return map;
}

quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

void disposeEntry(Entry &entry)
{
    if (entry.instance && entry.dispose)
        entry.dispose(entry.instance);
}

} // namespace

quint64 ServiceRegistry::putEntry(std::type_index type, void *instance, Disposer dispose)
{
    auto it = entries().find(type);
    if (it != entries().end()) {
        if (it->second.instance == instance)
            return it->second.serial;
        // Taken out of the table first: the old instance's onClose may look things up.
        Entry old = std::move(it->second);
        entries().erase(it);
        disposeEntry(old);
    }
    const quint64 serial = nextSerial();
    entries()[type] = Entry{instance, {}, std::move(dispose), serial};
    return serial;
}

void ServiceRegistry::putFactory(std::type_index type, std::function<void *()> factory, Disposer dispose)
{
    if (entries().count(type))
        return;
    entries()[type] = Entry{nullptr, std::move(factory), std::move(dispose), nextSerial()};
}

void *ServiceRegistry::findEntry(std::type_index type)
{
    auto it = entries().find(type);
    if (it == entries().end())
        return nullptr;
    if (it->second.instance || !it->second.factory)
        return it->second.instance;
    // The factory may register or look up other types; the table can change meanwhile.
    const std::function<void *()> factory = it->second.factory;
    const Disposer dispose = it->second.dispose;
    void *made = factory();
    it = entries().find(type);
    if (it == entries().end() || it->second.instance) {
        // Removed or registered again while the factory ran: drop what we made.
        Entry orphan{made, {}, dispose, 0};
        disposeEntry(orphan);
        return it == entries().end() ? nullptr : it->second.instance;
    }
    it->second.instance = made;
    return made;
}

bool ServiceRegistry::contains(std::type_index type, bool prepared)
{
    const auto it = entries().find(type);
    if (it == entries().end())
        return false;
    return !prepared || it->second.instance != nullptr;
}

bool ServiceRegistry::removeEntry(std::type_index type, quint64 onlySerial)
{
    auto it = entries().find(type);
    if (it == entries().end() || (onlySerial && it->second.serial != onlySerial))
        return false;
    Entry entry = std::move(it->second);
    entries().erase(it);
    disposeEntry(entry);
    return true;
}

void ServiceRegistry::watchOwner(std::type_index type, quint64 serial, QObject *owner)
{
    // The owner's destructor emits destroyed() before its children go; the registered
    // instance is not one of them (the registry owns it), so deleting it here is safe.
    QObject::connect(owner, &QObject::destroyed, [type, serial] { removeEntry(type, serial); });
}

void ServiceRegistry::clear()
{
    while (!entries().empty()) {
        auto latest = std::max_element(entries().begin(), entries().end(),
                                       [](const auto &a, const auto &b) { return a.second.serial < b.second.serial; });
        removeEntry(latest->first, 0);
    }
}

int ServiceRegistry::count()
{
    return int(entries().size());
}
