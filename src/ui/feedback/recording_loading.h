#pragma once

#include "feedback/loading_backend.h"

#include <QList>
#include <QString>

// A Loading backend for tests: installs itself while it lives and records every call in
// order. A dismiss's completion runs at once, so a controller under test goes on without
// an event loop or a wait.
class RecordingLoading final : public LoadingBackend {
public:
    enum class Call { Show, Success, Error, Dismiss };
    struct Entry {
        Call call;
        int milliseconds;
        QString text;
    };

    RecordingLoading();
    ~RecordingLoading() override;
    RecordingLoading(const RecordingLoading &) = delete;
    RecordingLoading &operator=(const RecordingLoading &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    int count(Call call) const;
    // Shows not yet matched by a later dismiss: anything but 0 leaves a window locked.
    int unbalancedShows() const;
    void clear() { m_entries.clear(); }

    void show(int milliseconds, const QString &text) override;
    void success(int milliseconds) override;
    void error(const QString &text) override;
    void dismiss(int milliseconds, std::function<void()> done) override;

private:
    QList<Entry> m_entries;
};
