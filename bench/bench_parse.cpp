// How many "estats" replies ParseMachineLogUtils::parse handles per second on one
// core. A scan parses every reply on the UI thread, so this bounds how large a farm
// a scan can take in without the window stalling.
//
// The replies come from the same generator as the parser tests (header-only, so
// this executable needs no test library).

#include "utils/parse_machine_log_utils.h"

#include "../tests/support/estats_samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

struct Rate {
    double perCpuSecond; // what one core does, however busy the machine is
    double perWallSecond;
    double microsPerReply; // CPU time
};

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Parses the set round after round for at least minMs of CPU time (at most 1000 rounds).
template <typename Parse> Rate measure(const QList<QString> &replies, qint64 minMs, Parse parse)
{
    qint64 sink = 0;
    qint64 count = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    for (int round = 0; round < 1000 && (round == 0 || (cpuSeconds() - cpuStart) * 1000 < double(minMs)); ++round)
        for (const QString &reply : replies) {
            sink += parse(reply);
            ++count;
        }
    const double cpu = cpuSeconds() - cpuStart;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (sink == 42)
        QTextStream(stdout) << ""; // keeps the work observable to the optimiser
    return {double(count) / cpu, double(count) / seconds, cpu * 1e6 / double(count)};
}

QList<QString> replies(int count, quint32 firstSeed, int minSections, int maxSections)
{
    QList<QString> out;
    for (int i = 0; i < count; ++i) {
        EstatsSamples::Generator g(firstSeed + quint32(i));
        EstatsSamples::Options o;
        o.sections = g.between(minSections, maxSections);
        o.separator =
            g.pick<EstatsSamples::Separator>({EstatsSamples::Separator::OneBlank, EstatsSamples::Separator::OneBlank,
                                              EstatsSamples::Separator::TwoBlanks, EstatsSamples::Separator::None});
        out << g.realistic(o).reply;
    }
    return out;
}

QString sizes(const QList<QString> &set)
{
    qsizetype lo = set.first().size(), hi = lo, sum = 0;
    for (const QString &r : set) {
        lo = std::min(lo, r.size());
        hi = std::max(hi, r.size());
        sum += r.size();
    }
    return QStringLiteral("%1 replies of %2-%3 KB (average %4 KB)")
        .arg(set.size())
        .arg(double(lo) / 1024, 0, 'f', 1)
        .arg(double(hi) / 1024, 0, 'f', 1)
        .arg(double(sum) / 1024 / double(set.size()), 0, 'f', 1);
}

void report(QTextStream &out, const QString &what, const Rate &r)
{
    out << what << ": " << qRound64(r.perCpuSecond) << " replies per CPU second ("
        << QString::number(r.microsPerReply, 'f', 1) << " us each; " << qRound64(r.perWallSecond)
        << " per wall-clock second)\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir logDir; // anything the parser logs stays out of the working directory
    if (logDir.isValid())
        QDir::setCurrent(logDir.path());

    QTextStream out(stdout);
    const QList<QString> single = replies(200, 1, 1, 1);
    const QList<QString> multi = replies(40, 5000, 2, 6);
    auto parse = [](const QString &r) { return ParseMachineLogUtils::parse(r).updateAt.value_or(0); };
    auto reference = [](const QString &r) { return qint64(ParseMachineLogUtils::extractFieldsByRegex(r).size()); };

    out << "single section: " << sizes(single) << "\nmulti section: " << sizes(multi) << "\n";
    measure(single, 0, parse); // warm-up: builds the shared tables

    const Rate main = measure(single, 3000, parse);
    report(out, "parse, single section", main);
    report(out, "field scan alone, single section", measure(single, 1000, [](const QString &r) {
               return qint64(ParseMachineLogUtils::extractFields(r).size());
           }));
    report(out, "parse, 2-6 sections", measure(multi, 1000, parse));
    report(out, "76 patterns one by one (reference), single section", measure(single, 0, reference));
    out << "RESULT replies_per_s=" << qRound64(main.perCpuSecond) << "\n";
    return 0;
}
