#pragma once

#include "app/App/TargetApplication.hpp"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <optional>

namespace qm {

class WindowServer;

// Which application's window the window features act on: the one the user works in. That is
// the application of the active window, unless it is this program (its settings window,
// say), in which case it is the last other application that was active. Activations are
// remembered while observing. Main thread only.
class TargetAppTracker final : public QObject {
    Q_OBJECT
public:
    // Remembers the application active now, when it qualifies. `windows` may be null
    // (no window system): then there is never a target.
    explicit TargetAppTracker(WindowServer* windows, QObject* parent = nullptr);
    ~TargetAppTracker() override;

    // Counted: observing lasts until every start has been matched by a stop.
    void startObserving();
    void stopObserving();
    bool isObserving() const { return static_cast<bool>(observer_); }

    // The active application when it qualifies (and it is remembered), else the
    // remembered one while it still runs, else none. A remembered application that has
    // ended is not returned, nor forgotten.
    std::optional<TargetApplication> resolveTargetApplication();
    void captureCurrentIfExternal();
    const std::optional<TargetApplication>& lastExternalApplication() const { return lastExternal_; }

    // The application of the active window as it is now, qualifying or not.
    std::optional<TargetApplication> frontmostApplication() const;
    // Its process runs (same pid and start time), or, known by its window alone, that
    // window still exists.
    bool isAlive(const TargetApplication& application) const;
    // Alive, and not this program or another copy of it.
    bool qualifies(const TargetApplication& application) const;

signals:
    void lastExternalApplicationChanged();

private:
    void remember(const TargetApplication& application);

    QPointer<WindowServer> windows_;
    std::optional<TargetApplication> lastExternal_;
    QMetaObject::Connection observer_;
    int observers_ = 0;
};

} // namespace qm
