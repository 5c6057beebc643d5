/*
 * Answers permission queries from statuses a test sets, and counts each query. Watchers are kept
 * as a single callback, which a test fires through announceChange. One flag decides both whether a
 * new watcher is told to expect announcements and whether an announcement gets through.
 */
#pragma once

#include "platform/PermissionProbe.hpp"

namespace qm {

class FakePermissionProbe final : public PermissionProbe {
public:
    PermissionStatus accessibility() const override
    {
        // The counter is mutable because the query is const, yet a test needs to see how often it
        // was asked.
        ++accessibilityQueries_;
        return accessibility_;
    }
    PermissionStatus screenRecording() const override
    {
        ++screenRecordingQueries_;
        return screenRecording_;
    }

    bool watchForChanges(std::function<void()> mayHaveChanged) override
    {
        // Stored even when the answer is false, so turning announcements on later reaches this
        // watcher too. A second call replaces the first watcher.
        mayHaveChanged_ = std::move(mayHaveChanged);
        return announces_;
    }
    // Whether later watchers are told of changes (as on X11); they poll otherwise.
    void setAnnouncesChanges(bool announces) { announces_ = announces; }
    // The desktop changed: the watcher hears of it when changes are announced.
    void announceChange() const
    {
        if (announces_ && mayHaveChanged_)
            mayHaveChanged_();
    }

    void setAccessibility(PermissionStatus status) { accessibility_ = std::move(status); }
    void setScreenRecording(PermissionStatus status) { screenRecording_ = std::move(status); }
    int accessibilityQueries() const { return accessibilityQueries_; }
    int screenRecordingQueries() const { return screenRecordingQueries_; }

private:
    PermissionStatus accessibility_{false, QStringLiteral("Not granted in the test.")};
    PermissionStatus screenRecording_{false, QStringLiteral("Not granted in the test.")};
    std::function<void()> mayHaveChanged_;
    bool announces_ = false;
    mutable int accessibilityQueries_ = 0;
    mutable int screenRecordingQueries_ = 0;
};

} // namespace qm
