/*
 * Runs one scan of the current farm and waits for its end. Once the command line is parsed and the
 * farm is open, --farm may switch the current farm and --segment may add a segment to it and
 * narrow the scan to that one. ScanEngine reports through signals: the handlers in run print
 * problems and progress, and leave a local event loop when scanning stops. Progress and errors go
 * through CliText::err and the closing summary through CliText::out.
 */
#include "cli_scan_command.h"

#include "cli_app.h"
#include "cli_options.h"
#include "cli_profile.h"
#include "cli_text.h"

#include "engine/scan_engine.h"
#include "model/segment.h"
#include "service/place_service.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <exception>

namespace {

constexpr qint64 kProgressEveryMs = 1000;

// The farm of that name made current; false (told) when there is none or more than one.
bool chooseFarm(PlaceService *places, const QString &name)
{
    QList<Place> found;
    for (const Place &place : places->placeList()) {
        if (place.placeName.value_or(QString()) == name)
            found.append(place);
    }
    // Both messages list every farm name, repeated ones included, so that the user can see what
    // there is to choose from.
    if (found.size() != 1) {
        QStringList names;
        for (const Place &place : places->placeList())
            names << place.placeName.value_or(QString());
        CliText::err(
            CliText::t(found.isEmpty() ? QStringLiteral("命令行没有此场地") : QStringLiteral("命令行场地重名"),
                       {{QStringLiteral("name"), name}, {QStringLiteral("names"), names.join(QStringLiteral(", "))}}));
        return false;
    }
    // Naming the farm that is already current changes nothing.
    if (places->currentPlaceId() != found.first().id.value_or(QString()))
        places->changeCurrentPlace(found.first().id.value_or(QString()));
    return true;
}

// The segment text to scan, added to the current farm when it is new; "" (told) when the
// text is not a segment.
QString chooseSegment(PlaceService *places, const QString &text)
{
    const QString segment = text.trimmed();
    // The validator returns a translation key and not a finished text, hence the CliText::t around
    // it.
    if (const std::optional<QString> problem = HiUtils::validatorSegment(segment)) {
        CliText::err(CliText::t(*problem) + QStringLiteral(": ") + segment);
        return QString();
    }
    // A second test after the validator: a segment that yields no address is refused before it can
    // be added to the farm.
    if (ParseIpUtils::parseIpSegment(segment).isEmpty()) {
        CliText::err(CliText::t(QStringLiteral("网段不合法请检查格式")) + QStringLiteral(": ") + segment);
        return QString();
    }
    const QList<Segment> known = places->getSegmentListByPlaceId(places->currentPlaceId());
    // Segments are compared as text, so the same range written in another way counts as new and is
    // added.
    if (std::none_of(known.cbegin(), known.cend(), [&segment](const Segment &s) { return s.segment == segment; })) {
        // Dereferencing currentPlace() needs a current farm; run tests for one before it calls
        // this function.
        const int count = places->addNetworkSegmentAndExpand(*places->currentPlace(), segment, QString());
        Logger::log(QStringLiteral("命令行新增网段: ") + segment + QStringLiteral(" 地址数: ") +
                    QString::number(count));
        CliText::err(
            CliText::t(QStringLiteral("命令行已添加网段"),
                       {{QStringLiteral("segment"), segment}, {QStringLiteral("count"), QString::number(count)}}));
    }
    return segment;
}

} // namespace

int CliScanCommand::run(const QStringList &arguments, CliProfile &profile)
{
    CliOptions options(QStringLiteral("scan [--farm NAME] [--segment RANGE]"), QStringLiteral("命令行扫描说明"));
    options.add({QStringLiteral("farm")}, QStringLiteral("命令行场地选项"), QStringLiteral("NAME"));
    options.add({QStringLiteral("segment")}, QStringLiteral("命令行网段选项"), QStringLiteral("RANGE"));
    QString problem;
    if (!options.parse(arguments, &problem))
        return CliApp::usageError(QStringLiteral("scan"), problem);
    if (options.helpRequested()) {
        CliText::out(options.helpText());
        return CliApp::kSucceeded;
    }
    if (!options.positional().isEmpty())
        return CliApp::usageError(QStringLiteral("scan"), CliText::t(QStringLiteral("命令行多余的参数")) +
                                                              QStringLiteral(": ") +
                                                              options.positional().join(QLatin1Char(' ')));
    if (!profile.openFarm(&problem)) {
        CliText::err(problem);
        return CliApp::kFailed;
    }
    PlaceService *places = profile.places();
    // Built after openFarm, because the profile's accessors return null until that has succeeded.
    ScanEngine engine(places, profile.machineLog(), profile.scanIps());
    try {
        // The farm comes before the segment, since chooseSegment looks in, and adds to, whichever
        // farm is current.
        if (options.isSet(QStringLiteral("farm")) && !chooseFarm(places, options.value(QStringLiteral("farm"))))
            return CliApp::kUsage;
        if (!places->currentPlace()) {
            CliText::err(CliText::t(QStringLiteral("请先选择一个场地")));
            return CliApp::kFailed;
        }
        if (options.isSet(QStringLiteral("segment"))) {
            const QString segment = chooseSegment(places, options.value(QStringLiteral("segment")));
            if (segment.isEmpty())
                return CliApp::kUsage;
            engine.setSegmentFilter({segment});
        }
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("命令行扫描准备失败: ") + QString::fromUtf8(e.what()));
        CliText::err(CliText::t(QStringLiteral("扫描启动失败")) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return CliApp::kFailed;
    }

    // Set by any signalled problem, whether or not the scan goes on after it, and read at the end
    // for the exit code.
    bool alerted = false;
    // Also the context object of the connections below: the handlers run in this loop's thread, so
    // the locals they change need no lock.
    QEventLoop loop;
    QElapsedTimer sinceProgress;
    const auto progress = [&engine] {
        CliText::err(
            CliText::t(QStringLiteral("扫描进度"), {{QStringLiteral("done"), QString::number(engine.scanDone())},
                                                    {QStringLiteral("total"), QString::number(engine.scanTotal())},
                                                    {QStringLiteral("found"), QString::number(engine.minersFound())}}));
    };
    // Connected before reScan is called, so that a problem raised while the scan starts is told as
    // well.
    QObject::connect(&engine, &ScanEngine::problem, &loop, [&alerted](ScanProblem problem) {
        alerted = true;
        const QString message = ScanProblems::messageKey(problem);
        CliText::err(CliText::t(ScanProblems::titleKey(problem)) +
                     (message.isEmpty() ? QString() : QStringLiteral(": ") + CliText::t(message)));
    });
    QObject::connect(&engine, &ScanEngine::progressChanged, &loop, [&] {
        if (engine.scanTotal() == 0)
            return;
        // The first update is printed because the timer is not valid yet. After that, one that
        // comes 400 ms after the last line is dropped at 100 of 254 but printed at 254 of 254, so
        // the final count is not lost.
        if (sinceProgress.isValid() && sinceProgress.elapsed() < kProgressEveryMs &&
            engine.scanDone() < engine.scanTotal())
            return;
        sinceProgress.start();
        progress();
    });
    QObject::connect(&engine, &ScanEngine::isScanningChanged, &loop, [&loop](bool scanning) {
        if (!scanning)
            loop.quit();
    });
    Logger::log(QStringLiteral("命令行开始扫描: ") + places->currentPlaceName());
    if (!engine.reScan())
        return CliApp::kFailed; // told through the alert
    // A scan may already be over when reScan returns. Its quit would have come before exec, where
    // it has no effect, and the loop would then wait forever.
    if (engine.isScanning())
        loop.exec();
    // Printed even if a problem was signalled on the way; the exit code below tells the two cases
    // apart.
    CliText::out(CliText::t(QStringLiteral("命令行扫描完成"),
                            {{QStringLiteral("name"), places->currentPlaceName()},
                             {QStringLiteral("count"), QString::number(engine.lastAnswered())}}) +
                 QLatin1Char('\n'));
    return alerted ? CliApp::kFailed : CliApp::kSucceeded;
}
