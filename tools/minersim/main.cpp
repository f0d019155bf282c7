// tallow-minersim: serves a farm of simulated miners on loopback addresses until Ctrl-C.
#include "farm_tweak.h"
#include "miner_farm.h"
#include "minersim_error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to [1] and the event loop watches [0]. Global because a signal handler
// receives no argument through which to pass them.
int g_signalFds[2] = {-1, -1};

// Does nothing but write(), which is async-signal-safe; QCoreApplication::quit() may not be called
// from a handler. The result is dropped because a handler has nowhere to report it.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop from a normal context (a socket the loop watches).
void installSignalHandlers(QCoreApplication &app)
{
    // Without the socket pair no handler is installed, so both signals keep their default action
    // and end the process at once, without farm.stop().
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    // Owned by app, which deletes it.
    auto *notifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        // Takes the byte out again; the notifier would otherwise keep firing while data is
        // waiting.
        [[maybe_unused]] const ssize_t n = ::read(g_signalFds[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls interrupted by the signal resume where the kernel supports it, rather than
    // fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The fallback is only for an option that was not given. A value that is no number, is negative or
// does not fit an int throws, and main() ends with code 2; 0 is accepted.
int intOption(const QCommandLineParser &parser, const QString &name, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0)
        throw MinerSimError(QStringLiteral("--%1 needs a non-negative number").arg(name));
    return value;
}

void print(const QString &line)
{
    // The line is an argument and not the format, so a percent sign in it prints as it is.
    // Flushing makes each line appear at once even when stdout is a pipe or a file.
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before parser.process(), and outlives the farm, which is created in the try
    // block below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallow-minersim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves simulated miners (management API on TCP) on loopback addresses, or on the "
                       "benchmarking range 198.18.0.0/15 inside a lab namespace (scripts/lan-lab).\n"
                       "Example: tallow-minersim --range 127.0.1.1-200 --misbehave 127.0.1.7:silent"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("range"),
         QStringLiteral("Miners on these addresses (127.0.1.1-200, 127.0.1.1-127.0.2.50). Repeatable."),
         QStringLiteral("range")},
        {QStringLiteral("blackhole"), QStringLiteral("Addresses that never answer a connection. Repeatable."),
         QStringLiteral("range")},
        {QStringLiteral("port"), QStringLiteral("Port of every miner (default 4028)."), QStringLiteral("port")},
        {QStringLiteral("estats-delay"), QStringLiteral("Milliseconds before answering \"estats\"."),
         QStringLiteral("ms")},
        {QStringLiteral("delay"), QStringLiteral("Milliseconds before answering any other command."),
         QStringLiteral("ms")},
        {QStringLiteral("misbehave"),
         QStringLiteral("<range>:<kind>[=<value>]; kinds: ") + FarmTweak::kindsHelp() + QStringLiteral(". Repeatable."),
         QStringLiteral("spec")},
        {QStringLiteral("demo"),
         QStringLiteral("A demo farm (300 miners unless --range is given) with a handful misbehaving or abnormal.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the miners' values (default 1)."), QStringLiteral("n")},
        {QStringLiteral("threads"), QStringLiteral("Network threads (default 2)."), QStringLiteral("n")},
        {QStringLiteral("admin-user"), QStringLiteral("Administrator user the pool command must carry (default root)."),
         QStringLiteral("name")},
        {QStringLiteral("admin-password"),
         QStringLiteral("Administrator password the pool command must carry (default root)."),
         QStringLiteral("password")},
        {QStringLiteral("pool-worker"), QStringLiteral("Worker name of every miner's pools (default farm01)."),
         QStringLiteral("name")},
    });
    // Handles --help and unknown options itself by printing and ending the process, so the code
    // below sees only known options.
    parser.process(app);

    try {
        FarmOptions options;
        options.port = quint16(intOption(parser, QStringLiteral("port"), 4028));
        options.estatsDelayMs = intOption(parser, QStringLiteral("estats-delay"), 0);
        options.otherDelayMs = intOption(parser, QStringLiteral("delay"), 0);
        options.seed = quint32(intOption(parser, QStringLiteral("seed"), 1));
        options.threads = intOption(parser, QStringLiteral("threads"), 2);
        // Set only when given, so that otherwise the defaults of FarmOptions remain; the same
        // holds for the next two.
        if (parser.isSet(QStringLiteral("admin-user")))
            options.adminUser = parser.value(QStringLiteral("admin-user"));
        if (parser.isSet(QStringLiteral("admin-password")))
            options.adminPassword = parser.value(QStringLiteral("admin-password"));
        if (parser.isSet(QStringLiteral("pool-worker")))
            options.poolWorker = parser.value(QStringLiteral("pool-worker"));

        QStringList ranges = parser.values(QStringLiteral("range"));
        const bool demo = parser.isSet(QStringLiteral("demo"));
        // 200 + 100 addresses make the 300 miners named in the help. An explicit --range replaces
        // both ranges.
        if (ranges.isEmpty() && demo)
            ranges = {QStringLiteral("127.0.1.1-200"), QStringLiteral("127.0.2.1-100")};
        // Blackholes alone are enough to run; only a call with neither kind of address is refused.
        if (ranges.isEmpty() && parser.values(QStringLiteral("blackhole")).isEmpty())
            throw MinerSimError(QStringLiteral("nothing to serve: give --range (or --demo); see --help"));

        MinerFarm farm(options);
        // The miners are added while the line is being built, so the addMiners() call inside
        // print() is the real work and must stay if the output is ever changed. The loops for
        // blackholes and misbehaviour work the same way.
        for (const QString &range : std::as_const(ranges))
            print(QStringLiteral("miners     %1 (%2 addresses)").arg(range).arg(farm.addMiners(range).size()));
        for (const QString &range : parser.values(QStringLiteral("blackhole")))
            print(QStringLiteral("blackholes %1 (%2 addresses)").arg(range).arg(farm.addBlackholes(range).size()));
        // Tweaks come after the miners, because a tweak for an address without a miner throws. The
        // demo's picks go first and the --misbehave specs are applied on top of them.
        if (demo) {
            for (const QString &line : FarmTweak::applyDemo(farm, options.seed))
                print(QStringLiteral("demo       ") + line);
        }
        for (const QString &spec : parser.values(QStringLiteral("misbehave")))
            print(QStringLiteral("misbehave  %1 (%2 miners)").arg(spec).arg(FarmTweak::apply(farm, spec).size()));

        // Installed before start(), so a Ctrl-C during startup is not lost: its byte waits in the
        // socket until exec() runs the loop.
        installSignalHandlers(app);
        farm.start();
        print(QStringLiteral("serving %1 miners on port %2 (estats after %3 ms, other commands after %4 ms, "
                             "pools of worker %5); Ctrl-C stops")
                  .arg(farm.minerAddresses().size())
                  .arg(options.port)
                  .arg(options.estatsDelayMs)
                  .arg(options.otherDelayMs)
                  .arg(options.poolWorker));
        // Blocks until quit() is called from the notifier, which makes it return 0. The farm is
        // stopped before "stopped" is printed.
        const int rc = app.exec();
        farm.stop();
        print(QStringLiteral("stopped"));
        return rc;
    } catch (const MinerSimError &e) {
        // By the time this runs, leaving the try block has already destroyed the farm. Errors go
        // to stderr, apart from the progress lines on stdout.
        std::fprintf(stderr, "tallow-minersim: %s\n", e.what());
        return 2;
    }
}
