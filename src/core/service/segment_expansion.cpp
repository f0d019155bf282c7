#include "service/segment_expansion.h"

#include "db/scan_ip_dao.h"
#include "model/scan_ip_model.h"
#include "service/place_service.h"
#include "utils/hi_error.h"
#include "utils/parse_ip_utils.h"

#include <QFuture>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

struct SegmentExpansion::Job {
    QPointer<PlaceService> places;
    Place place;
    QString segment;
    QString desc;
    AddEntry addEntry;
    Done done;
    QList<ScanIpModel> rows;
    qsizetype next = 0; // first row not yet stored
};

void SegmentExpansion::start(PlaceService *places, const Place &place, const QString &segment, const QString &desc,
                             AddEntry addEntry, Done done)
{
    auto job = std::make_shared<Job>();
    job->places = places;
    job->place = place;
    job->segment = segment;
    job->desc = desc;
    job->addEntry = std::move(addEntry);
    job->done = std::move(done);

    const QString placeId = place.id.value_or(QStringLiteral("None"));
    QtConcurrent::run([segment, placeId] {
        return ParseIpUtils::parseIpSegment(segment, placeId);
    }).then(places, [job](QFuture<QList<ScanIpModel>> expansion) {
        try {
            job->rows = expansion.result();
        } catch (const std::exception &e) {
            _end(job, Status::Failed, errorText(e));
            return;
        }
        _stored(job);
    });
}

void SegmentExpansion::_stored(const std::shared_ptr<Job> &job)
{
    if (job->rows.isEmpty()) {
        // Stored, it would report success for a segment that can never be scanned.
        _end(job, Status::NoAddress);
        return;
    }
    try {
        if (job->addEntry)
            job->addEntry(job->place, job->segment, job->desc);
        else if (job->places)
            job->places->addNetworkSegment(job->place, job->segment, job->desc);
        else
            throw HiError(QStringLiteral("PlaceService is gone"));
    } catch (const std::exception &e) {
        _end(job, Status::Failed, errorText(e));
        return;
    }
    // The first slice on a pass of its own too: storing the entry already took this one.
    QTimer::singleShot(0, job->places.data(), [job] { _saveSlice(job); });
}

void SegmentExpansion::_saveSlice(const std::shared_ptr<Job> &job)
{
    PlaceService *places = job->places;
    try {
        ScanIpDao *dao = places ? places->scanIpDao() : nullptr;
        if (!dao)
            throw HiError(QStringLiteral("PlaceService has no ScanIpDao"));
        const qsizetype count = qMin(kSliceRows, job->rows.size() - job->next);
        dao->saveBatchScanIp(job->rows.mid(job->next, count));
        job->next += count;
    } catch (const std::exception &e) {
        // The segment entry stays stored, with the slices saved so far.
        _end(job, Status::Failed, errorText(e));
        return;
    }
    if (job->next < job->rows.size()) {
        // The next slice on a later pass, so the window repaints and takes input in between.
        QTimer::singleShot(0, places, [job] { _saveSlice(job); });
        return;
    }
    _end(job, Status::Stored);
}

void SegmentExpansion::_end(const std::shared_ptr<Job> &job, Status status, const QString &error)
{
    Outcome outcome;
    outcome.status = status;
    outcome.count = int(job->next);
    outcome.error = error;
    // The rows are no longer needed: a /16 holds a few megabytes until the job is released.
    job->rows.clear();
    if (job->done)
        job->done(outcome);
}
