#pragma once

#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Engines/HotkeyRegistrationError.hpp"
#include "platform/HotkeyService.hpp"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace qm {

class KeyboardHolder;
class LocalizationManager;
class PanelWindowing;

// Every system-wide shortcut of the program, under the callers' string identifiers
// ("module.clipboard", "global.commandPalette", ...). Refuses a shortcut another
// identifier already holds, runs a pressed shortcut's handler on the main thread, and
// reports only what the desktop really granted. Main thread only.
class HotkeyManager final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    // The name a user knows an identifier's owner by ("Quick Notes"); empty when unknown.
    using OwnerNamer = std::function<QString(const QString& id)>;

    // `service` must outlive the manager.
    explicit HotkeyManager(HotkeyService& service, QObject* parent = nullptr);
    ~HotkeyManager() override;

    // nullopt on success. A conflict leaves the identifier's own registration in place;
    // a refusal by the desktop leaves the identifier with no registration.
    std::optional<HotkeyRegistrationError> registerHotkey(const QString& id, const HotkeyDescriptor& shortcut,
                                                          Handler handler);
    // The same with a display text; one that does not parse fails with invalid shortcut
    // and changes nothing.
    std::optional<HotkeyRegistrationError> registerHotkey(const QString& id, const QString& displayShortcut,
                                                          Handler handler);
    void unregister(const QString& id);
    void unregisterAll();
    // The identifier holding the same key code and modifiers, skipping `excludingID`.
    std::optional<QString> hasConflict(const HotkeyDescriptor& shortcut,
                                       const std::optional<QString>& excludingID = std::nullopt) const;

    const QMap<QString, HotkeyDescriptor>& registeredShortcuts() const { return registeredShortcuts_; }

    // Where our windows take the keyboard: a window holding it when a hot key is pressed
    // hears of it before the handler runs (KeyboardHolder; Qt's popups, the control centre
    // and menus, are closed), and only such a window has a held key's repeats run the
    // handler again. The keys typed after a hot key are held back for the window its
    // handler brings up (PanelWindowing::holdKeys). Must outlive the manager.
    void setPanelWindowing(PanelWindowing* windowing);

    void setOwnerNamer(OwnerNamer namer) { ownerNamer_ = std::move(namer); }
    // What to call the holder of an identifier in a message: its owner's name, else the id.
    QString ownerName(const QString& id) const;

    // Why an identifier's last registration failed: the desktop refused it (`status`, a
    // HotkeyGrabRefusal status), or another of our identifiers holds the shortcut
    // (`heldBy`). Kept until the identifier registers or is released, so a view opened
    // later can still say why it is not in force.
    struct Refusal {
        QString displayString;
        std::int32_t status = 0;
        std::optional<QString> heldBy;
        bool operator==(const Refusal&) const = default;
    };
    // A refusal's status as a short phrase in the UI language, to follow the shortcut in
    // parentheses ("used by another application").
    static QString refusalReason(std::int32_t status, const LocalizationManager& texts);
    std::optional<Refusal> refusal(const QString& id) const;
    const std::map<QString, Refusal>& refusals() const { return refusals_; }
    const std::optional<QString>& lastConflictMessage() const { return lastConflictMessage_; }

    // Gives every grab back to the desktop for as long as the returned object lives, so
    // that a shortcut recorder receives the keys; registrations stay. Nestable.
    class Suspension {
    public:
        Suspension(Suspension&& other) noexcept;
        Suspension& operator=(Suspension&&) = delete;
        ~Suspension();

    private:
        friend class HotkeyManager;
        explicit Suspension(HotkeyManager* manager);
        QPointer<HotkeyManager> manager_;
    };
    [[nodiscard]] Suspension suspendGrabs();
    bool areGrabsSuspended() const { return suspensions_ > 0; }

    // The document key code of a key event's native scan code, when the desktop says.
    std::optional<std::uint32_t> keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const;

    // The numeric identifier of a live registration (1, 2, 3, ... in registration order).
    std::optional<std::uint32_t> numericID(const QString& id) const;
    std::uint32_t nextNumericID() const { return nextNumericID_; }
    // For tests of the wrap-around: the next numeric identifier to hand out.
    void setNextNumericIDForTesting(std::uint32_t next) { nextNumericID_ = next == 0 ? 1 : next; }

signals:
    void registeredShortcutsChanged();
    void lastConflictMessageChanged();
    // The table of refusals changed (one added, or gone with a registration or a release).
    void refusalsChanged();
    // The desktop refused `id`'s shortcut, now or later (a grab lost after a keyboard
    // layout change).
    void registrationRefused(const QString& id, const QString& displayString);

private:
    struct Entry {
        std::uint32_t numericID = 0;
        HotkeyDescriptor descriptor;
        Handler handler;
    };

    std::uint32_t takeNumericID();
    void setLastConflictMessage(std::optional<QString> message);
    // The identifier and handler of a live registration with a handler.
    std::optional<std::pair<QString, Handler>> pressed(std::uint32_t numericID) const;
    KeyboardHolder* keyboardHolder() const;
    static void closeOpenPopups();
    void handleActivation(std::uint32_t numericID);
    void handleRepeat(std::uint32_t numericID);
    void handleGrabLost(std::uint32_t numericID, const HotkeyGrabRefusal& refusal);
    void releaseSuspension();
    void refuse(const QString& id, const QString& displayString, std::int32_t status);
    void setRefusal(const QString& id, Refusal refusal);
    void forgetRefusal(const QString& id);

    QPointer<HotkeyService> service_;
    QMap<QString, HotkeyDescriptor> registeredShortcuts_;
    std::optional<QString> lastConflictMessage_;
    std::uint32_t nextNumericID_ = 1;
    std::map<QString, Entry> entriesByStringID_;
    std::map<std::uint32_t, QString> stringIDByNumericID_;
    int suspensions_ = 0;
    std::map<QString, Refusal> refusals_;
    OwnerNamer ownerNamer_;
    PanelWindowing* windowing_ = nullptr;
};

} // namespace qm
