#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace qm {

// One Quillmoor per user session. The first start holds a lock file and listens on a
// socket in the user's private runtime folder; a later start finds the lock held, asks
// the running one (through the socket) to show itself, and ends. A lock left by a
// crashed start is stale (its process is gone) and is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,   // this process holds the session
        secondary, // another one does: ask it to show itself and end
        alone,     // no private runtime folder: run without the guard
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    Role claim();
    // Secondary only: true when the running instance took the request.
    bool askPrimaryToShow();
    // Why the guard could not be set up (Role::alone).
    const QString& problem() const { return problem_; }

signals:
    // A later start asked this one to show itself.
    void showRequested();

private:
    void acceptConnection();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    QString problem_;
};

} // namespace qm
