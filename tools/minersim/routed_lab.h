#pragma once

#include <QString>
#include <QStringList>

// A routed network at scale in one process: a private network namespace where a whole prefix of
// the benchmarking range is local (as 127.0.0.0/8 is) and an nftables table on the output hook
// drops TCP SYNs to the miners' port for that prefix, except to the addresses in a set of
// miners. Every other address then stays silent until the connect limit, without a socket held
// per address, and nothing is resolved per address: a segment behind a gateway, as a scan sees
// it. The simulated miners and the scanner both live in this namespace.
//
//   RoutedLab lab;              // check RoutedLab::available() first
//   lab.setUp(minerAddresses);
//   lab.enter();                // this thread: bind the MinerFarm, then create the scan engine
//
// The namespace is deleted by tearDown() and the destructor, which also bring the calling
// thread back to where it came from.
class RoutedLab final {
public:
    // A prefix inside 198.18.0.0/15.
    explicit RoutedLab(QString prefix = QStringLiteral("198.18.0.0/16"), quint16 port = 4028);
    ~RoutedLab();
    RoutedLab(const RoutedLab &) = delete;
    RoutedLab &operator=(const RoutedLab &) = delete;

    // Root, the `ip` and `nft` tools; otherwise false with the reason.
    static bool available(QString *why = nullptr);

    // The namespace, its loopback, the local prefix and the nftables table with these miners.
    bool setUp(const QStringList &minerAddresses, QString *error = nullptr);
    bool enter(QString *error = nullptr);
    void tearDown();

    QString namespaceName() const { return m_name; }
    QString prefix() const { return m_prefix; }
    bool isUp() const { return m_up; }

    // The nftables script of the table (public for the script and for a look by hand).
    static QByteArray rules(const QString &prefix, quint16 port, const QStringList &minerAddresses);

private:
    QString m_name;
    QString m_prefix;
    quint16 m_port;
    bool m_up = false;
};
