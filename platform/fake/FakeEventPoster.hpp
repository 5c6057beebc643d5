#pragma once

#include "platform/EventPoster.hpp"

#include <QElapsedTimer>
#include <QStringList>
#include <functional>

namespace qm {

// Records what would have been posted ("paste", "paste ctrl+shift+v", "paste shift+insert",
// "backspace×3"), with the moment.
class FakeEventPoster final : public EventPoster {
    Q_OBJECT
public:
    explicit FakeEventPoster(QObject* parent = nullptr) : EventPoster(parent) { clock_.start(); }

    bool isAvailable() const override { return available_; }
    PasteChord focusedPasteChord() const override { return focusedChord; }
    bool postPaste(PasteChord chord) override
    {
        if (!post(QStringLiteral("paste") + keysText(chord.keys)))
            return false;
        lastPaste_ = chord;
        if (onPaste)
            onPaste();
        return true;
    }
    bool postBackspaces(int count) override
    {
        return count > 0 && post(QStringLiteral("backspace×") + QString::number(count));
    }

    void setAvailable(bool available) { available_ = available; }
    // The paste chord of the focused window.
    PasteChord focusedChord;
    // The chord of the last paste posted.
    const PasteChord& lastPaste() const { return lastPaste_; }
    // The focused application's answer to a paste (makeFakePlatform: it fetches the clipboard).
    std::function<void()> onPaste;
    const QStringList& posted() const { return posted_; }
    // Milliseconds since the fake was made, one per posted chord.
    const QList<qint64>& postedAt() const { return postedAt_; }

private:
    static QString keysText(PasteChord::Keys keys)
    {
        switch (keys) {
        case PasteChord::Keys::controlV:
            break;
        case PasteChord::Keys::controlShiftV:
            return QStringLiteral(" ctrl+shift+v");
        case PasteChord::Keys::shiftInsert:
            return QStringLiteral(" shift+insert");
        }
        return {};
    }
    bool post(const QString& what)
    {
        if (!available_)
            return false;
        posted_ << what;
        postedAt_ << clock_.elapsed();
        return true;
    }

    bool available_ = true;
    PasteChord lastPaste_;
    QStringList posted_;
    QList<qint64> postedAt_;
    QElapsedTimer clock_;
};

} // namespace qm
