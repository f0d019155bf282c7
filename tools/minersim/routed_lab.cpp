/*
 * Builds, enters and removes a namespace in which a whole prefix is local and connection attempts
 * to addresses without a miner are dropped. setUp() runs the ip steps in order, then feeds the
 * text of rules() to nft; a failing step tears down what was built. m_up makes a repeated setUp()
 * or tearDown() do nothing. Since tearDown() moves only its caller back, it belongs on the thread
 * that entered.
 */
#include "routed_lab.h"

#include "address_range.h"
#include "net_lab_shell.h"

#include <utility>

namespace {

const QString kIp = QStringLiteral("ip");
const QString kNft = QStringLiteral("nft");

// Whether the prefix is "a.b.c.d/n" inside the benchmarking range.
bool validPrefix(const QString &prefix, QString *error)
{
    const QStringList parts = prefix.split(QLatin1Char('/'));
    quint32 address = 0;
    bool ok = parts.size() == 2 && AddressRange::tryFromText(parts[0], &address);
    const int length = ok ? parts[1].toInt(&ok) : 0;
    ok = ok && length >= 15 && length <= 32 && AddressRange::isBenchmarking(address);
    if (!ok && error)
        *error = QStringLiteral("\"%1\" is not a prefix inside 198.18.0.0/15").arg(prefix);
    return ok;
}

} // namespace

RoutedLab::RoutedLab(QString prefix, quint16 port)
    : m_name(QStringLiteral("tallow-routed-") + NetLabShell::uniqueTag()), m_prefix(std::move(prefix)), m_port(port)
{
}

RoutedLab::~RoutedLab()
{
    tearDown();
}

bool RoutedLab::available(QString *why)
{
    // Stops at the first tool that cannot run, so *why keeps that reason.
    return NetLabShell::canRun(kIp, why) && NetLabShell::canRun(kNft, why);
}

QByteArray RoutedLab::rules(const QString &prefix, quint16 port, const QStringList &minerAddresses)
{
    QByteArray text = "table ip tallow_lab {\n  set miners {\n    type ipv4_addr\n";
    // Without miners the line is left out and the set stays empty, so every opening SYN to the
    // port within the prefix is dropped.
    if (!minerAddresses.isEmpty())
        text += "    elements = { " + minerAddresses.join(QStringLiteral(", ")).toLatin1() + " }\n";
    text += "  }\n  chain output {\n    type filter hook output priority 0; policy accept;\n";
    // Only the opening SYN: the miners' replies and everything else pass.
    text += QStringLiteral("    ip daddr %1 tcp dport %2 tcp flags & (syn | ack) == syn ip daddr != @miners drop\n")
                .arg(prefix)
                .arg(port)
                .toLatin1();
    text += "  }\n}\n";
    return text;
}

bool RoutedLab::setUp(const QStringList &minerAddresses, QString *error)
{
    if (m_up)
        return true;
    if (!available(error) || !validPrefix(m_prefix, error))
        return false;
    NetLabShell::removeStale();
    const QList<QStringList> steps{
        {QStringLiteral("netns"), QStringLiteral("add"), m_name},
        {QStringLiteral("-n"), m_name, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
         QStringLiteral("up")},
        // The whole prefix local, as 127.0.0.0/8 is: any of its addresses binds.
        {QStringLiteral("-n"), m_name, QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("local"),
         m_prefix, QStringLiteral("dev"), QStringLiteral("lo")},
    };
    // Set before the first step, because tearDown() returns at once while it is false and a
    // half-built namespace would stay behind.
    m_up = true;
    for (const QStringList &step : steps) {
        if (!NetLabShell::run(kIp, step, error)) {
            tearDown();
            return false;
        }
    }
    // Run through "ip netns exec", so that the table lands in the lab's namespace and not in the
    // caller's.
    if (!NetLabShell::run(kIp,
                          {QStringLiteral("netns"), QStringLiteral("exec"), m_name, kNft, QStringLiteral("-f"),
                           QStringLiteral("/dev/stdin")},
                          error, rules(m_prefix, m_port, minerAddresses))) {
        tearDown();
        return false;
    }
    return true;
}

bool RoutedLab::enter(QString *error)
{
    return NetLabShell::enter(m_name, error);
}

void RoutedLab::tearDown()
{
    if (!m_up)
        return;
    // Leaving comes first: a namespace lives on without its name while a thread is still in it.
    NetLabShell::leave();
    NetLabShell::deleteNamespace(m_name);
    m_up = false;
}
