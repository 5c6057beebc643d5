#pragma once

#include "platform/PasteChord.hpp"
#include "platform/PostedKeyLog.hpp"

#include <QObject>
#include <cstdint>
#include <vector>

namespace qm {

// Synthesised key presses into the window that has the keyboard focus (XTest on X11).
// Before a chord is posted, the modifiers the user still holds (Shift after
// Shift+Return) are let go, and they are pressed again afterwards, so the application
// sees the chord alone and the user's keys stay as they are. Every posted event is first
// written to `postedKeys()`. Main thread only, except `postedKeys()`.
class EventPoster : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether keys can be posted on this desktop at all.
    virtual bool isAvailable() const = 0;
    // The paste chord of the window that has the keyboard focus now (the one the keys go
    // to), by its WM_CLASS; Ctrl+V when there is none.
    virtual PasteChord focusedPasteChord() const = 0;
    // The chord's keys. False when nothing could be posted.
    virtual bool postPaste(PasteChord chord) = 0;
    // BackSpace `count` times. False when nothing could be posted.
    virtual bool postBackspaces(int count) = 0;

    // Our posted events, for a key listener (any thread).
    PostedKeyLog& postedKeys() { return postedKeys_; }

    // The events of one chord: the held modifiers released, `chord` pressed in order and
    // released in reverse, `repeat` times, then the held modifiers pressed again.
    static std::vector<PostedKey> chordSequence(const std::vector<std::uint32_t>& heldModifiers,
                                                const std::vector<std::uint32_t>& chord, int repeat = 1);

private:
    PostedKeyLog postedKeys_;
};

} // namespace qm
