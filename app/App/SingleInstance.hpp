#pragma once

#include "platform/posix/InstanceLock.hpp"
#include "platform/posix/ShowRequestListener.hpp"

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace qm {

// One Quillmoor per user session and data folder. The first start holds the instance
// locks and listens on a socket in the user's private runtime folder; a later start finds
// a lock held, asks the running one (through the socket) to show itself, and ends; where
// it cannot ask (no runtime folder, no answer), it ends saying why. A crashed holder's locks go with
// its process. The launcher decides this before the program is even loaded and hands the
// locks on; claim() takes them over (or claims them when the program is started
// directly). claim() and askPrimaryToShow() need no QCoreApplication.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,   // this process holds the session
        secondary, // another one does: ask it to show itself and end
        alone,     // neither lock can be made: run without the guard
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    Role claim();
    // Primary only, once the application object exists: takes requests from later starts.
    void listen();
    // Secondary only: nothing when the running instance took the request, else why it
    // cannot be asked.
    std::optional<InstanceProblem> askPrimaryToShow();
    // In English, for the log: why the guard could not be set up (Role::alone), or why
    // nobody can ask this one (after listen()).
    const QString& problem() const { return problem_; }

signals:
    // A later start asked this one to show itself.
    void showRequested();

private:
    void acceptConnections();
    void readConnection(QSocketNotifier* connection);

    std::unique_ptr<InstanceLock> lock_;
    std::optional<ShowRequestListener> listener_;
    QSocketNotifier* listening_ = nullptr;
    QSet<QSocketNotifier*> connections_; // accepted, not yet read
    QString problem_;
};

} // namespace qm
