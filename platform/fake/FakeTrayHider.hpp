#pragma once

#include "platform/TrayHider.hpp"
#include "platform/TrayIconSelection.hpp"

#include <QRect>
#include <optional>

namespace qm {

// A tray in memory: where our separator and chevron sit (unknown, as on a
// StatusNotifierItem tray, while absent), every icon in it (ours marked), and which are
// hidden. `leftover` stands for icons an earlier run recorded and left hidden.
class FakeTrayHider final : public TrayHider {
public:
    bool supportsHiding(const QSystemTrayIcon&) const override { return separatorFrame.has_value(); }
    std::variant<int, TrayHiderError> hideBeyond(const QSystemTrayIcon&, const QSystemTrayIcon&) override
    {
        ++hideCalls;
        if (!separatorFrame || !chevronFrame)
            return TrayHiderError{TrayHiderError::Kind::unsupported, {}};
        if (!docked)
            return TrayHiderError{TrayHiderError::Kind::notDocked, {}};
        if (failure)
            return TrayHiderError{TrayHiderError::Kind::failed, *failure};
        const QList<std::uint32_t> beyond = TrayIconSelection::beyondSeparator(*separatorFrame, *chevronFrame, icons);
        for (std::uint32_t window : beyond)
            if (!hidden.contains(window))
                hidden << window;
        return static_cast<int>(beyond.size());
    }
    void showHidden() override
    {
        ++showCalls;
        hidden.clear();
        leftover.clear();
    }
    bool isShownInTray(const QSystemTrayIcon&) const override { return chevronShown; }
    void watchTray(std::function<void()> changed) override { trayChanged = std::move(changed); }

    // An icon of another application (`own` false) or of ours, by its frame.
    void addIcon(std::uint32_t window, QRect frame, bool own = false) { icons.append({window, frame, own}); }
    bool isHidden(std::uint32_t window) const { return hidden.contains(window) || leftover.contains(window); }

    std::optional<QRect> separatorFrame;
    std::optional<QRect> chevronFrame;
    bool docked = true;
    bool chevronShown = true;
    std::optional<QString> failure;
    QList<TrayIconSelection::Icon> icons;
    QList<std::uint32_t> hidden;
    QList<std::uint32_t> leftover;
    // What the runtime asked to hear of tray changes; a test calls it after changing icons.
    std::function<void()> trayChanged;
    int hideCalls = 0;
    int showCalls = 0;
};

} // namespace qm
