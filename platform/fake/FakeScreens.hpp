#pragma once

#include "platform/Screens.hpp"

namespace qm {

// Screens a test lays out, in Qt coordinates; the first one is primary.
class FakeScreens final : public Screens {
    Q_OBJECT
public:
    using Screens::Screens;

    QList<ScreenInfo> screens() const override { return screens_; }
    QPointF cursorLocation() const override { return cursor_; }
    std::optional<ScreenInfo> mainScreen() const override;
    ScreenGeometry geometry() const override;

    // Replaces the arrangement and tells the observers.
    void setScreens(QList<ScreenInfo> screens);
    void setCursorLocation(QPointF location) { cursor_ = location; }
    // The screen holding the active window; -1 (the default) means the primary one.
    void setMainScreenIndex(int index) { mainIndex_ = index; }

private:
    QList<ScreenInfo> screens_;
    QPointF cursor_;
    int mainIndex_ = -1;
};

} // namespace qm
