#pragma once

#include "model/place.h"

#include <memory>

#include <QString>

#include <functional>

class PlaceService;

// Adds an IP segment to a place together with its stored scan addresses, without holding
// the window: a /16 expands into 65,536 addresses, so the expansion runs on a pool thread and
// the addresses are stored a slice per event-loop pass. Both settings layouts add their
// segments through here.
//
// The steps after the expansion are carried by the place service (they run on its thread
// while it lives), so a segment is stored in full even when the page that started it has
// gone meanwhile.
class SegmentExpansion final {
public:
    enum class Status {
        Stored,    // entry and every address stored
        NoAddress, // the text has a segment's form but names no address ("10.1.1.9-5"): nothing stored
        Failed,    // expanding or storing failed (error says why); what was stored stays
    };
    struct Outcome {
        Status status = Status::Failed;
        int count = 0; // addresses stored
        QString error;
    };
    // Stores the segment entry; throws on failure. Empty: places->addNetworkSegment.
    using AddEntry = std::function<void(const Place &place, const QString &segment, const QString &desc)>;
    using Done = std::function<void(const Outcome &outcome)>;

    // Rows stored per pass. A slice of this size takes about 12 ms, so the window keeps
    // repainting, while the number of passes (and of the DAO's log lines) stays small.
    static constexpr qsizetype kSliceRows = 2048;

    // Starts the addition and returns at once; `done` runs later on the service's thread.
    // The entry is stored only once the expansion has named at least one address.
    static void start(PlaceService *places, const Place &place, const QString &segment, const QString &desc,
                      AddEntry addEntry, Done done);

private:
    struct Job;
    static void _stored(const std::shared_ptr<Job> &job);
    static void _saveSlice(const std::shared_ptr<Job> &job);
    static void _end(const std::shared_ptr<Job> &job, SegmentExpansion::Status status, const QString &error = {});
};
