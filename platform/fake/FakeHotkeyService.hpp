#pragma once

#include "platform/HotkeyService.hpp"

#include <map>
#include <vector>

namespace qm {

// In memory: records grabs, refuses what a test tells it to, and presses keys.
class FakeHotkeyService final : public HotkeyService {
    Q_OBJECT
public:
    struct Grab {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        bool operator==(const Grab&) const = default;
    };

    using HotkeyService::HotkeyService;

    std::optional<HotkeyGrabRefusal> grab(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override;
    void release(std::uint32_t id) override;
    void setSuspended(bool suspended) override;
    bool isSuspended() const override { return suspended_; }
    std::optional<std::uint32_t> keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const override;

    // The key is held by "another application": grabbing it is refused with `status`.
    void takenElsewhere(std::uint32_t keyCode, std::uint32_t modifiers, std::int32_t status = 10);
    void freedElsewhere(std::uint32_t keyCode, std::uint32_t modifiers);
    // Presses the key; the id holding it (if any, and not suspended) is activated.
    // Returns whether an id was activated.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);
    // The keyboard's auto-repeat of the key held down since its press.
    bool repeat(std::uint32_t keyCode, std::uint32_t modifiers);
    // Drops a grab as the desktop would after a failed re-grab.
    void loseGrab(std::uint32_t id, std::int32_t status = 10);
    // Scan codes a test maps for keyCodeForNativeScanCode.
    void mapScanCode(std::uint32_t scanCode, std::uint32_t keyCode) { scanCodes_[scanCode] = keyCode; }

    const std::map<std::uint32_t, Grab>& grabs() const { return grabs_; }
    const std::vector<std::uint32_t>& releasedIDs() const { return released_; }
    int grabCalls() const { return grabCalls_; }
    int suspendCount() const { return suspendCount_; }

private:
    // The id the key is grabbed for, unless suspended.
    std::optional<std::uint32_t> holder(std::uint32_t keyCode, std::uint32_t modifiers) const;

    std::map<std::uint32_t, Grab> grabs_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> taken_;
    std::map<std::uint32_t, std::uint32_t> scanCodes_;
    std::vector<std::uint32_t> released_;
    bool suspended_ = false;
    int grabCalls_ = 0;
    int suspendCount_ = 0;
};

} // namespace qm
