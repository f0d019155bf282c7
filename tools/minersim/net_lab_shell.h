#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the network labs (LanLab, RoutedLab) have in common: running iproute2 and nftables,
// naming namespaces so that each process has its own, and moving a thread into one.
//
// A network namespace belongs to a thread, not to the process: setns(2) moves only the
// calling thread, and threads it creates afterwards start where it is. So a lab user enters
// the farm's namespace, binds the simulated miners there (MinerFarm binds on the calling
// thread), then enters the scanner's namespace before creating the scan engine and its
// threads. Sockets stay in the namespace they were opened in.
//
// Needs Linux, root and the `ip` tool; elsewhere every call reports that it is unavailable.
class NetLabShell final {
public:
    // Root, and the tool found on the search path or in the usual system folders.
    static bool canRun(const QString &tool, QString *why);
    // Runs a tool with these arguments (and this standard input); false with its error output.
    static bool run(const QString &tool, const QStringList &arguments, QString *error, const QByteArray &input = {});
    // "<pid>", with "-<n>" for the second and later lab of one process; lab namespaces are
    // named "tallow-<role>-<tag>".
    static QString uniqueTag();
    static QString namespacePath(const QString &name);
    // Deletes lab namespaces left behind by processes that no longer exist (a crashed run).
    static void removeStale();
    static bool deleteNamespace(const QString &name);

    // Moves the calling thread into the named namespace; the first move remembers where the
    // thread was, which leave() goes back to.
    static bool enter(const QString &name, QString *error);
    static bool leave();
    static QString unavailableText();
};
