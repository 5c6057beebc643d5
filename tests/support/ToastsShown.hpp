#pragma once

#include "app/App/SoftWarningToastManager.hpp"

#include <QObject>
#include <QStringList>

namespace qm::test {

// Every message the toast shows while this lives: on a busy machine a message's time may
// be up before the test looks at the toast, so its current message says nothing.
class ToastsShown {
public:
    explicit ToastsShown(SoftWarningToastManager& toast)
        : connection_(QObject::connect(&toast, &SoftWarningToastManager::currentMessageChanged, &toast, [this, &toast] {
            if (const std::optional<QString> message = toast.currentMessage())
                shown_ << *message;
        }))
    {
    }
    ~ToastsShown() { QObject::disconnect(connection_); }
    ToastsShown(const ToastsShown&) = delete;
    ToastsShown& operator=(const ToastsShown&) = delete;

    const QStringList& messages() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    QStringList shown_;
    QMetaObject::Connection connection_;
};

} // namespace qm::test
