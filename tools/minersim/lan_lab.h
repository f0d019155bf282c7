#pragma once

#include <QString>
#include <QStringList>

// A real LAN in one process: two network namespaces, the scanner's and the farm's, joined by a
// veth pair on the benchmarking range (198.18.0.1/16 on the scanner's end, 198.18.0.2/16 on
// the farm's). Each simulated miner's address is added to the farm's end as a /32, so the
// scanner resolves every address it tries (ARP) as on a farm: a miner answers, an empty
// address leaves an unresolved neighbour entry. scripts/lan-lab builds the same by hand.
//
//   LanLab lab;                 // check LanLab::available() first
//   lab.setUp();
//   lab.addFarmAddresses(addresses);
//   lab.enterFarm();            // this thread: bind the MinerFarm here
//   lab.enterScanner();         // this thread: create the scan engine here
//
// The namespaces are deleted by tearDown() and the destructor, which also bring the calling
// thread back to where it came from. Namespaces of crashed runs are swept at the next setUp().
class LanLab final {
public:
    static constexpr const char *kScannerAddress = "198.18.0.1";
    static constexpr const char *kFarmAddress = "198.18.0.2";
    static constexpr int kPrefixLength = 16;
    static constexpr const char *kScannerDevice = "scan0";
    static constexpr const char *kFarmDevice = "farm0";

    LanLab();
    ~LanLab();
    LanLab(const LanLab &) = delete;
    LanLab &operator=(const LanLab &) = delete;

    // Root and the `ip` tool; otherwise false with the reason.
    static bool available(QString *why = nullptr);

    bool setUp(QString *error = nullptr);
    // Each address (inside 198.18.0.0/16) as a /32 on the farm's end, in one `ip -batch`.
    bool addFarmAddresses(const QStringList &addresses, QString *error = nullptr);
    // Moves the calling thread into that namespace (see NetLabShell).
    bool enterScanner(QString *error = nullptr);
    bool enterFarm(QString *error = nullptr);
    void tearDown();

    QString scannerNamespace() const { return m_scanner; }
    QString farmNamespace() const { return m_farm; }
    bool isUp() const { return m_up; }

private:
    QString m_scanner;
    QString m_farm;
    bool m_up = false;
};
