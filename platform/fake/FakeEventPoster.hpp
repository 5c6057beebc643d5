#pragma once

#include "platform/EventPoster.hpp"

#include <QElapsedTimer>
#include <QStringList>
#include <functional>

namespace qm {

// Records what would have been posted ("paste", "backspace×3"), with the moment.
class FakeEventPoster final : public EventPoster {
    Q_OBJECT
public:
    explicit FakeEventPoster(QObject* parent = nullptr) : EventPoster(parent) { clock_.start(); }

    bool isAvailable() const override { return available_; }
    bool postPaste() override
    {
        if (!post(QStringLiteral("paste")))
            return false;
        if (onPaste)
            onPaste();
        return true;
    }
    bool postBackspaces(int count) override
    {
        return count > 0 && post(QStringLiteral("backspace×") + QString::number(count));
    }

    void setAvailable(bool available) { available_ = available; }
    // The focused application's answer to a paste (makeFakePlatform: it fetches the clipboard).
    std::function<void()> onPaste;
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
