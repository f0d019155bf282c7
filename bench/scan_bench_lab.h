#pragma once

// The network lab of a scan benchmark scenario: none (loopback), a LAN of two namespaces joined
// by a veth pair, or one namespace where nftables makes a routed prefix silent.

#include "lan_lab.h"
#include "routed_lab.h"

#include <QString>
#include <QStringList>

#include <memory>

class BenchLab final {
public:
    enum class Kind { None, Lan, Routed };

    explicit BenchLab(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }

    bool available(QString *why) const
    {
        switch (m_kind) {
        case Kind::Lan:
            return LanLab::available(why);
        case Kind::Routed:
            return RoutedLab::available(why);
        case Kind::None:
            break;
        }
        return true;
    }

    // The namespaces, with the miners' addresses where the kind needs them.
    bool setUp(const QStringList &miners, QString *error)
    {
        if (m_kind == Kind::Lan) {
            m_lan = std::make_unique<LanLab>();
            return m_lan->setUp(error) && m_lan->addFarmAddresses(miners, error);
        }
        if (m_kind == Kind::Routed) {
            m_routed = std::make_unique<RoutedLab>();
            return m_routed->setUp(miners, error);
        }
        return true;
    }
    // Where the simulated farm binds, and where the scan engine and its threads are created.
    bool enterFarm(QString *error)
    {
        return m_lan ? m_lan->enterFarm(error) : m_routed ? m_routed->enter(error) : true;
    }
    bool enterScanner(QString *error) { return m_lan ? m_lan->enterScanner(error) : true; }

private:
    Kind m_kind;
    std::unique_ptr<LanLab> m_lan;
    std::unique_ptr<RoutedLab> m_routed;
};
