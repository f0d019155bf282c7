// Start-up time: from launching the program to its first painted window, on
//  (a) an empty profile (a first start: settings file and database are created), and
//  (b) a profile whose status table holds 65,536 rows of the current place.
// Each measurement starts this executable again as a child that runs the real start-up
// (AppMain::run) on the offscreen platform unless QT_QPA_PLATFORM says otherwise, and
// reports once the window has painted; the parent takes the median wall time of 5 runs.
// Profiles live in temporary directories. The start-up's one web request goes to loopback
// only: the default maker address (localhost), or in the full profile a closed local port.
//
//   tallow-bench-startup            ->  RESULT empty_ms=<n> full_ms=<n>

#include "app/app_main.h"
#include "app/main_window.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "model/app_setting_model.h"
#include "model/machine_log_model.h"
#include "service/db_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kRows = 65536;

// Ends the child's event loop once anything of the window has been painted.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            // Reported after the frame that holds this paint is finished.
            QTimer::singleShot(0, [] {
                std::fprintf(stdout, "PAINTED\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runChild(int &argc, char **argv)
{
    return AppMain::run(argc, argv, [](MainWindow *window) {
        QCoreApplication::instance()->installEventFilter(new FirstPaint(window));
    });
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Milliseconds from starting the child to its "PAINTED" line; -1 when it failed.
double timeStart(const QString &profile)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(HiProfile::kEnvironmentVariable), profile);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(profile);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    double elapsed = -1;
    while (child.waitForReadyRead(30000)) {
        if (child.readAll().contains("PAINTED")) {
            elapsed = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return elapsed;
}

MachineLogModel statusRow(QRandomGenerator &rng, int index, const QString &placeId)
{
    MachineLogModel m;
    const int c = index / 256, d = index % 256;
    m.placeId = placeId;
    m.ip = QStringLiteral("10.10.%1.%2").arg(c).arg(d);
    m.status = QStringLiteral("S");
    m.dna = QStringLiteral("0201000%1").arg(index, 9, 16, QLatin1Char('0'));
    m.ver = QStringLiteral("KT10-A3-21092301_4ec6bb0_61407fa");
    m.ghsspd = QString::number(120000.0 + rng.bounded(20000.0), 'f', 2);
    m.temp = QString::number(rng.bounded(20, 40));
    m.fanr = QString::number(rng.bounded(40, 90));
    m.updateAt = 1765800000000LL + index;
    if (index % 200 == 0)
        m.execType = QStringLiteral("1");
    return m;
}

// A profile as the operator's would be after scanning a /16: the first-run place, current,
// and its status rows.
void fillProfile(const QString &profile, quint16 port)
{
    HiProfile::use(profile);
    HiCache::getInstance()->setString(QString(HiConstant::makerHomeUrlKey),
                                      QStringLiteral("http://127.0.0.1:%1/").arg(port));
    const QString placeId = HiConstant::getSettingConfig().currentPlace->id.value_or(QString());
    {
        DbService db;
        db.init();
        QRandomGenerator rng(7);
        QList<MachineLogModel> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows.append(statusRow(rng, i, placeId));
        db.machineLogDao()->saveBatchMachineLog(rows);
    }
    HiDBManager::closeAll();
    HiCache::reset();
    HiConstant::forgetSettingConfig();
    HiProfile::use(QString());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--child") == 0)
            return runChild(argc, argv);
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    QDir::setCurrent(root.path()); // the parent's own log lines land there too
    const quint16 port = closedPort();

    std::vector<double> empty;
    for (int run = 0; run < kRuns; ++run) {
        const QString profile = QDir(root.path()).filePath(QStringLiteral("empty%1").arg(run));
        QDir().mkpath(profile);
        empty.push_back(timeStart(profile));
    }

    const QString full = QDir(root.path()).filePath(QStringLiteral("full"));
    QDir().mkpath(full);
    QElapsedTimer fillTimer;
    fillTimer.start();
    fillProfile(full, port);
    std::fprintf(stdout, "generated %d status rows in %lld ms\n", kRows, fillTimer.elapsed());
    std::vector<double> filled;
    for (int run = 0; run < kRuns; ++run)
        filled.push_back(timeStart(full));

    for (const auto &[name, values] : {std::pair{"empty", &empty}, std::pair{"full", &filled}}) {
        QStringList runs;
        for (double v : *values)
            runs.append(QString::number(v, 'f', 1));
        std::fprintf(stdout, "%s profile: %s ms\n", name, qPrintable(runs.join(QStringLiteral(", "))));
    }
    if (std::any_of(empty.begin(), empty.end(), [](double v) { return v < 0; }) ||
        std::any_of(filled.begin(), filled.end(), [](double v) { return v < 0; })) {
        std::fprintf(stderr, "a start-up did not paint its window\n");
        return 1;
    }
    std::fprintf(stdout, "RESULT empty_ms=%.0f full_ms=%.0f\n", median(empty), median(filled));
    return 0;
}
