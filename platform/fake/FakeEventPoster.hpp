#pragma once

#include "platform/EventPoster.hpp"

#include <QElapsedTimer>
#include <QStringList>

namespace qm {

// Records what would have been posted ("paste", "backspace×3"), with the moment.
class FakeEventPoster final : public EventPoster {
    Q_OBJECT
public:
    explicit FakeEventPoster(QObject* parent = nullptr) : EventPoster(parent) { clock_.start(); }

    bool isAvailable() const override { return available_; }
    bool postPaste() override { return post(QStringLiteral("paste")); }
    bool postBackspaces(int count) override
    {
        return count > 0 && post(QStringLiteral("backspace×") + QString::number(count));
    }

    void setAvailable(bool available) { available_ = available; }
    const QStringList& posted() const { return posted_; }
    // Milliseconds since the fake was made, one per posted chord.
    const QList<qint64>& postedAt() const { return postedAt_; }

private:
    bool post(const QString& what)
    {
        if (!available_)
            return false;
        posted_ << what;
        postedAt_ << clock_.elapsed();
        return true;
    }

    bool available_ = true;
    QStringList posted_;
    QList<qint64> postedAt_;
    QElapsedTimer clock_;
};

} // namespace qm
