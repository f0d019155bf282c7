/*
 * Records loading calls in order instead of displaying them. Construction installs the object as
 * the backend and destruction removes it.
 */
#include "feedback/recording_loading.h"

#include "feedback/loading.h"

RecordingLoading::RecordingLoading()
{
    Loading::setBackend(this);
}

RecordingLoading::~RecordingLoading()
{
    // A recorder installed later is left in place.
    if (Loading::backend() == this)
        Loading::setBackend(nullptr);
}

int RecordingLoading::count(Call call) const
{
    int n = 0;
    for (const Entry &e : m_entries)
        n += e.call == call ? 1 : 0;
    return n;
}

int RecordingLoading::unbalancedShows() const
{
    // A dismiss unlocks every show before it, as the overlay does.
    int open = 0;
    // Show, show, dismiss, show gives 1: the dismiss clears both earlier shows.
    for (const Entry &e : m_entries) {
        if (e.call == Call::Show)
            ++open;
        else if (e.call == Call::Dismiss)
            open = 0;
    }
    return open;
}

void RecordingLoading::show(int milliseconds, const QString &text)
{
    m_entries.append({Call::Show, milliseconds, text});
}

void RecordingLoading::success(int milliseconds)
{
    m_entries.append({Call::Success, milliseconds, {}});
}

void RecordingLoading::error(const QString &text)
{
    m_entries.append({Call::Error, 0, text});
}

void RecordingLoading::dismiss(int milliseconds, std::function<void()> done)
{
    m_entries.append({Call::Dismiss, milliseconds, {}});
    // Runs at once, ignoring the delay, and after the entry is stored, so calls made by the
    // callback are recorded behind this dismiss.
    if (done)
        done();
}
