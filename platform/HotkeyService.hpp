#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm {

// Why the desktop refused a system-wide key grab. `status` is the X error code
// (BadAccess, 10, when another client already holds the key) or one of the
// negative codes below; `reason` is a short English phrase for logs ("used by
// another application"); the program says it from `status` in the UI language.
struct HotkeyGrabRefusal {
    static constexpr std::int32_t badAccess = 10;      // another client holds the key
    static constexpr std::int32_t noService = -4;      // there is no hot-key service at all
    static constexpr std::int32_t noKeyOnLayout = -1;  // the key is not on the current keyboard layout
    static constexpr std::int32_t noDisplay = -2;      // no X11 display (e.g. a Wayland session)
    static constexpr std::int32_t unknownKeyCode = -3; // a key code with no known key position

    std::int32_t status = 0;
    QString reason;
};

// System-wide hot keys, addressed by the caller's numeric identifiers. Key codes and
// modifier masks are the stored encoding (macOS virtual key codes, Carbon bits:
// command 0x100, shift 0x200, option 0x800, control 0x1000); the backend translates.
class HotkeyService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes the key system-wide under `id` (an id already in use is released first).
    // nullopt on success.
    virtual std::optional<HotkeyGrabRefusal> grab(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) = 0;
    // Gives the key of `id` back; unknown ids are ignored.
    virtual void release(std::uint32_t id) = 0;
    // The process is ending: every key goes back with the connection to the desktop, so
    // the grabs are forgotten without giving each back (later releases do nothing).
    virtual void abandonGrabs() { }

    // While suspended every grab is given back to the desktop (so that a shortcut
    // recorder sees the keys) and taken again on resumption; ids stay registered.
    virtual void setSuspended(bool suspended) = 0;
    virtual bool isSuspended() const = 0;

    // While set, a press that activates a hot key leaves the keys typed after it held back
    // by the window system, in order, for a hold of PanelWindowing's to take over at once
    // (PanelWindowing::holdKeys, which then lets them go); otherwise they go on at once.
    // Clearing it lets keys held back so go on.
    virtual void setHoldingKeysAfterPress(bool /*holding*/) { }

    // The stored key code of the key with this native scan code (the X key
    // code), read at its unshifted position on the current layout; nullopt when the
    // backend cannot tell.
    virtual std::optional<std::uint32_t> keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const = 0;

signals:
    // A grabbed key was pressed (auto-repeat does not repeat it).
    void activated(std::uint32_t id);
    // A grabbed key held down since its activation repeats (the keyboard's auto-repeat).
    void repeated(std::uint32_t id);
    // A grab could not be taken again (after a resumption or a keyboard-layout
    // change) and is gone.
    void grabLost(std::uint32_t id, qm::HotkeyGrabRefusal refusal);
};

} // namespace qm

Q_DECLARE_METATYPE(qm::HotkeyGrabRefusal)
