/*
 * Builds and removes a two-namespace network by running the ip tool through NetLabShell. The
 * constructor only chooses names; setUp() runs the steps in order and undoes them if one fails,
 * after which addresses can be added and threads moved into either side. m_up ties it together: it
 * guards against building twice, refuses addresses without a lab and makes tearDown() harmless to
 * repeat, so the destructor can call it unconditionally.
 */
#include "lan_lab.h"

#include "net_lab_shell.h"

namespace {

const QString kIp = QStringLiteral("ip");

} // namespace

LanLab::LanLab()
{
    const QString tag = NetLabShell::uniqueTag();
    m_scanner = QStringLiteral("tallow-scan-") + tag;
    m_farm = QStringLiteral("tallow-farm-") + tag;
}

LanLab::~LanLab()
{
    tearDown();
}

bool LanLab::available(QString *why)
{
    return NetLabShell::canRun(kIp, why);
}

bool LanLab::setUp(QString *error)
{
    if (m_up)
        return true;
    if (!available(error))
        return false;
    NetLabShell::removeStale();
    const QString scanDev = QLatin1String(kScannerDevice);
    const QString farmDev = QLatin1String(kFarmDevice);
    const QString prefix = QStringLiteral("/%1").arg(kPrefixLength);
    // The same steps as scripts/lan-lab's "up".
    const QList<QStringList> steps{
        {QStringLiteral("netns"), QStringLiteral("add"), m_scanner},
        {QStringLiteral("netns"), QStringLiteral("add"), m_farm},
        {QStringLiteral("link"), QStringLiteral("add"), scanDev, QStringLiteral("netns"), m_scanner,
         QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), farmDev,
         QStringLiteral("netns"), m_farm},
        {QStringLiteral("-n"), m_scanner, QStringLiteral("addr"), QStringLiteral("add"),
         QLatin1String(kScannerAddress) + prefix, QStringLiteral("dev"), scanDev},
        {QStringLiteral("-n"), m_farm, QStringLiteral("addr"), QStringLiteral("add"),
         QLatin1String(kFarmAddress) + prefix, QStringLiteral("dev"), farmDev},
        {QStringLiteral("-n"), m_scanner, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
         QStringLiteral("up")},
        {QStringLiteral("-n"), m_farm, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
         QStringLiteral("up")},
        {QStringLiteral("-n"), m_scanner, QStringLiteral("link"), QStringLiteral("set"), scanDev, QStringLiteral("up")},
        {QStringLiteral("-n"), m_farm, QStringLiteral("link"), QStringLiteral("set"), farmDev, QStringLiteral("up")},
    };
    m_up = true; // from the first step on, tearDown() has something to remove
    for (const QStringList &step : steps) {
        if (!NetLabShell::run(kIp, step, error)) {
            // The reason from the failed step stays in error, since tearDown() does not write to
            // it.
            tearDown();
            return false;
        }
    }
    return true;
}

bool LanLab::addFarmAddresses(const QStringList &addresses, QString *error)
{
    if (!m_up) {
        if (error)
            *error = QStringLiteral("the lab is not set up");
        return false;
    }
    // Nothing to add counts as success, without starting ip.
    if (addresses.isEmpty())
        return true;
    QByteArray batch;
    for (const QString &address : addresses)
        batch += QStringLiteral("address add %1/32 dev %2\n").arg(address, QLatin1String(kFarmDevice)).toLatin1();
    return NetLabShell::run(kIp, {QStringLiteral("-n"), m_farm, QStringLiteral("-batch"), QStringLiteral("-")}, error,
                            batch);
}

// Needs a successful setUp() first, as the namespace exists only until tearDown(); the same goes
// for enterFarm().
bool LanLab::enterScanner(QString *error)
{
    return NetLabShell::enter(m_scanner, error);
}

bool LanLab::enterFarm(QString *error)
{
    return NetLabShell::enter(m_farm, error);
}

void LanLab::tearDown()
{
    if (!m_up)
        return;
    // Leaves first, so that the calling thread is not inside a namespace that is about to be
    // deleted.
    NetLabShell::leave();
    NetLabShell::deleteNamespace(m_scanner); // takes the veth pair with it
    NetLabShell::deleteNamespace(m_farm);
    m_up = false;
}
