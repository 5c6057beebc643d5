/*
 * Models global hotkeys with two tables: grabs held here by id, and key combinations another
 * application holds. A grab is checked against the second table only, and a simulated press or
 * repeat looks up the first to find which id to signal. Suspending hides the grabs from that
 * lookup without dropping them, so they work again on resuming.
 */
#include "platform/fake/FakeHotkeyService.hpp"

namespace qm {

std::optional<HotkeyGrabRefusal> FakeHotkeyService::grab(std::uint32_t id, std::uint32_t keyCode,
                                                         std::uint32_t modifiers)
{
    ++grabCalls_;
    // The id's old grab goes first, even if the new one is then refused. An id holding key 38 that
    // asks for a taken key 40 ends up with neither, and its release is logged.
    release(id);
    if (auto it = taken_.find({keyCode, modifiers}); it != taken_.end()) {
        return HotkeyGrabRefusal{it->second, QStringLiteral("used by another application")};
    }
    grabs_[id] = Grab{keyCode, modifiers};
    return std::nullopt;
}

void FakeHotkeyService::release(std::uint32_t id)
{
    // Only an id that held a grab is logged, so a first grab adds nothing to released_.
    if (grabs_.erase(id) > 0) {
        released_.push_back(id);
    }
}

void FakeHotkeyService::setSuspended(bool suspended)
{
    // Counts changes into suspension, not calls: true, true, false, true gives 2.
    if (suspended && !suspended_) {
        ++suspendCount_;
    }
    suspended_ = suspended;
}

std::optional<std::uint32_t> FakeHotkeyService::keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const
{
    if (auto it = scanCodes_.find(nativeScanCode); it != scanCodes_.end()) {
        return it->second;
    }
    return std::nullopt;
}

void FakeHotkeyService::takenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers, std::int32_t status)
{
    // Affects later grabs only; an id already holding this combination keeps it until loseGrab()
    // or release().
    taken_[{keyCode, modifiers}] = status;
}

void FakeHotkeyService::freedElsewhere(std::uint32_t keyCode, std::uint32_t modifiers)
{
    taken_.erase({keyCode, modifiers});
}

std::optional<std::uint32_t> FakeHotkeyService::holder(std::uint32_t keyCode, std::uint32_t modifiers) const
{
    if (suspended_) {
        return std::nullopt;
    }
    // The map is ordered by id, so if two ids grabbed the same combination the lower one answers.
    for (const auto& [id, grab] : grabs_) {
        if (grab == Grab{keyCode, modifiers}) {
            return id;
        }
    }
    return std::nullopt;
}

bool FakeHotkeyService::press(std::uint32_t keyCode, std::uint32_t modifiers)
{
    const auto id = holder(keyCode, modifiers);
    if (id) {
        emit activated(*id);
    }
    return id.has_value();
}

bool FakeHotkeyService::repeat(std::uint32_t keyCode, std::uint32_t modifiers)
{
    const auto id = holder(keyCode, modifiers);
    if (id) {
        emit repeated(*id);
    }
    return id.has_value();
}

void FakeHotkeyService::loseGrab(std::uint32_t id, std::int32_t status)
{
    // Unlike release(), the loss is not added to released_; it is announced by signal, and only if
    // the id held something.
    if (grabs_.erase(id) > 0) {
        emit grabLost(id, HotkeyGrabRefusal{status, QStringLiteral("used by another application")});
    }
}

} // namespace qm
