#include "app/App/HotkeyManager.hpp"
#include "app/App/KeyboardHolder.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/PanelWindowing.hpp"

#include <QApplication>
#include <QWidget>

namespace qm {

HotkeyManager::HotkeyManager(HotkeyService& service, QObject* parent) : QObject(parent), service_(&service)
{
    // Presses arrive while the X connection is being read; handlers run afterwards.
    connect(&service, &HotkeyService::activated, this, &HotkeyManager::handleActivation, Qt::QueuedConnection);
    connect(&service, &HotkeyService::repeated, this, &HotkeyManager::handleRepeat, Qt::QueuedConnection);
    connect(&service, &HotkeyService::grabLost, this, &HotkeyManager::handleGrabLost);
}

HotkeyManager::~HotkeyManager()
{
    if (service_) {
        service_->setHoldingKeysAfterPress(false);
        for (const auto& [id, entry] : entriesByStringID_) {
            service_->release(entry.numericID);
        }
        if (suspensions_ > 0) {
            service_->setSuspended(false);
        }
    }
}

void HotkeyManager::setPanelWindowing(PanelWindowing* windowing)
{
    windowing_ = windowing;
    if (service_) {
        service_->setHoldingKeysAfterPress(windowing != nullptr);
    }
}

std::uint32_t HotkeyManager::takeNumericID()
{
    // Counting on from the last one, wrapping past 0xFFFFFFFF to 1; after a wrap an id
    // still held by a live registration is skipped, so no two ever share one.
    std::uint32_t n = nextNumericID_;
    while (stringIDByNumericID_.count(n) > 0) {
        n = n == 0xFFFFFFFFu ? 1 : n + 1;
    }
    nextNumericID_ = n == 0xFFFFFFFFu ? 1 : n + 1;
    return n;
}

void HotkeyManager::setLastConflictMessage(std::optional<QString> message)
{
    if (message != lastConflictMessage_) {
        lastConflictMessage_ = std::move(message);
        emit lastConflictMessageChanged();
    }
}

std::optional<QString> HotkeyManager::hasConflict(const HotkeyDescriptor& shortcut,
                                                  const std::optional<QString>& excludingID) const
{
    for (auto it = registeredShortcuts_.cbegin(); it != registeredShortcuts_.cend(); ++it) {
        if (excludingID && it.key() == *excludingID) {
            continue;
        }
        if (it->keyCode == shortcut.keyCode && it->modifiers == shortcut.modifiers) {
            return it.key();
        }
    }
    return std::nullopt;
}

std::optional<HotkeyRegistrationError> HotkeyManager::registerHotkey(const QString& id,
                                                                     const HotkeyDescriptor& shortcut, Handler handler)
{
    if (const auto holder = hasConflict(shortcut, id)) {
        setLastConflictMessage(ShortcutText::forDisplay(shortcut.displayString) + QStringLiteral(" conflicts with ")
                               + ownerName(*holder));
        setRefusal(id, Refusal{shortcut.displayString, 0, *holder});
        return HotkeyConflict{*holder, shortcut.displayString};
    }
    // Re-registering replaces: the old grab goes first, even for the same shortcut.
    unregister(id);

    const std::uint32_t n = takeNumericID();
    if (!service_) {
        refuse(id, shortcut.displayString, HotkeyGrabRefusal::noService);
        return HotkeyRegistrationFailed{0};
    }
    if (const auto refusal = service_->grab(n, shortcut.keyCode, shortcut.modifiers)) {
        refuse(id, shortcut.displayString, refusal->status);
        return HotkeyRegistrationFailed{refusal->status};
    }
    forgetRefusal(id);
    entriesByStringID_[id] = Entry{n, shortcut, std::move(handler)};
    stringIDByNumericID_[n] = id;
    registeredShortcuts_.insert(id, shortcut);
    emit registeredShortcutsChanged();
    setLastConflictMessage(std::nullopt);
    return std::nullopt;
}

std::optional<HotkeyRegistrationError> HotkeyManager::registerHotkey(const QString& id, const QString& displayShortcut,
                                                                     Handler handler)
{
    const auto descriptor = HotkeyDescriptor::parse(displayShortcut);
    if (!descriptor) {
        return HotkeyInvalidShortcut{};
    }
    return registerHotkey(id, *descriptor, std::move(handler));
}

QString HotkeyManager::ownerName(const QString& id) const
{
    const QString name = ownerNamer_ ? ownerNamer_(id) : QString();
    return name.isEmpty() ? id : name;
}

void HotkeyManager::refuse(const QString& id, const QString& displayString, std::int32_t status)
{
    setRefusal(id, Refusal{displayString, status, std::nullopt});
    emit registrationRefused(id, displayString);
}

QString HotkeyManager::refusalReason(std::int32_t status, const LocalizationManager& texts)
{
    switch (status) {
    case HotkeyGrabRefusal::badAccess:
        return texts.string(QStringLiteral("ui.hotkey_refusal.taken"));
    case HotkeyGrabRefusal::noKeyOnLayout:
        return texts.string(QStringLiteral("ui.hotkey_refusal.not_on_layout"));
    case HotkeyGrabRefusal::noDisplay:
        return texts.string(QStringLiteral("ui.hotkey_refusal.no_display"));
    case HotkeyGrabRefusal::unknownKeyCode:
        return texts.string(QStringLiteral("ui.hotkey_refusal.unknown_key"));
    case HotkeyGrabRefusal::noService:
        return texts.string(QStringLiteral("ui.hotkey_refusal.unavailable"));
    default:
        return texts.string(QStringLiteral("ui.hotkey_refusal.x_error"),
                            {{QStringLiteral("code"), QString::number(status)}});
    }
}

void HotkeyManager::setRefusal(const QString& id, Refusal refusal)
{
    const auto it = refusals_.find(id);
    if (it != refusals_.end() && it->second == refusal)
        return;
    refusals_[id] = std::move(refusal);
    emit refusalsChanged();
}

void HotkeyManager::forgetRefusal(const QString& id)
{
    if (refusals_.erase(id) > 0)
        emit refusalsChanged();
}

std::optional<HotkeyManager::Refusal> HotkeyManager::refusal(const QString& id) const
{
    const auto it = refusals_.find(id);
    return it == refusals_.end() ? std::nullopt : std::optional(it->second);
}

void HotkeyManager::unregister(const QString& id)
{
    forgetRefusal(id);
    const auto it = entriesByStringID_.find(id);
    if (it == entriesByStringID_.end()) {
        return;
    }
    if (service_) {
        service_->release(it->second.numericID);
    }
    stringIDByNumericID_.erase(it->second.numericID);
    entriesByStringID_.erase(it);
    registeredShortcuts_.remove(id);
    emit registeredShortcutsChanged();
}

void HotkeyManager::unregisterAll()
{
    if (!refusals_.empty()) {
        refusals_.clear();
        emit refusalsChanged();
    }
    if (entriesByStringID_.empty()) {
        return;
    }
    for (const auto& [id, entry] : entriesByStringID_) {
        if (service_) {
            service_->release(entry.numericID);
        }
    }
    entriesByStringID_.clear();
    stringIDByNumericID_.clear();
    registeredShortcuts_.clear();
    emit registeredShortcutsChanged();
}

std::optional<std::pair<QString, HotkeyManager::Handler>> HotkeyManager::pressed(std::uint32_t numericID) const
{
    // A press queued before its shortcut was unregistered finds nothing and is dropped.
    const auto idIt = stringIDByNumericID_.find(numericID);
    if (idIt == stringIDByNumericID_.end()) {
        return std::nullopt;
    }
    const auto entryIt = entriesByStringID_.find(idIt->second);
    if (entryIt == entriesByStringID_.end() || !entryIt->second.handler) {
        return std::nullopt;
    }
    return std::pair{idIt->second, entryIt->second.handler};
}

KeyboardHolder* HotkeyManager::keyboardHolder() const
{
    return windowing_ ? dynamic_cast<KeyboardHolder*>(windowing_->keyboardGrabWindow()) : nullptr;
}

void HotkeyManager::closeOpenPopups()
{
    // Topmost first; one that stays open (refused its close) ends the round.
    for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        popup = next == popup ? nullptr : next;
    }
}

void HotkeyManager::handleActivation(std::uint32_t numericID)
{
    // Copies: the window letting go or the handler may unregister or replace the registration.
    const auto press = pressed(numericID);
    // A popup of ours (the control centre, a menu) holds the keyboard through Qt, which
    // gives it every key while it is open, and gives the keyboard back to no one when it
    // closes: it goes before whatever the hot key brings up takes the keyboard.
    if (press) {
        closeOpenPopups();
    }
    // Every key typed from the press on waits for the window the handler brings up (or,
    // when none comes, goes on where it was going once the handler is done).
    std::optional<PanelWindowing::KeyHold> hold;
    if (windowing_) {
        hold.emplace(windowing_->holdKeys());
    }
    if (!press) {
        return;
    }
    if (KeyboardHolder* holder = keyboardHolder()) {
        holder->yieldKeyboard(press->first);
    }
    press->second();
}

void HotkeyManager::handleRepeat(std::uint32_t numericID)
{
    // A held key acts once (one press, one toggle), unless it steps through the window
    // holding the keyboard, which then asks for every repeat.
    const auto press = pressed(numericID);
    KeyboardHolder* holder = keyboardHolder();
    if (press && holder && holder->repeatsHotkey(press->first)) {
        press->second();
    }
}

void HotkeyManager::handleGrabLost(std::uint32_t numericID, const HotkeyGrabRefusal& refusal)
{
    const auto idIt = stringIDByNumericID_.find(numericID);
    if (idIt == stringIDByNumericID_.end()) {
        return;
    }
    const QString id = idIt->second;
    const QString display = registeredShortcuts_.value(id).displayString;
    // The desktop no longer delivers it: the tables must not claim otherwise.
    entriesByStringID_.erase(id);
    stringIDByNumericID_.erase(idIt);
    registeredShortcuts_.remove(id);
    emit registeredShortcutsChanged();
    refuse(id, display, refusal.status);
}

HotkeyManager::Suspension HotkeyManager::suspendGrabs()
{
    if (suspensions_++ == 0 && service_) {
        service_->setSuspended(true);
    }
    return Suspension(this);
}

void HotkeyManager::releaseSuspension()
{
    if (suspensions_ > 0 && --suspensions_ == 0 && service_) {
        service_->setSuspended(false);
    }
}

HotkeyManager::Suspension::Suspension(HotkeyManager* manager) : manager_(manager) { }

HotkeyManager::Suspension::Suspension(Suspension&& other) noexcept
    : manager_(std::exchange(other.manager_, nullptr)) { }

HotkeyManager::Suspension::~Suspension()
{
    if (manager_) {
        manager_->releaseSuspension();
    }
}

std::optional<std::uint32_t> HotkeyManager::keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const
{
    return service_ ? service_->keyCodeForNativeScanCode(nativeScanCode) : std::nullopt;
}

std::optional<std::uint32_t> HotkeyManager::numericID(const QString& id) const
{
    if (const auto it = entriesByStringID_.find(id); it != entriesByStringID_.end()) {
        return it->second.numericID;
    }
    return std::nullopt;
}

} // namespace qm
