/*
 * Answers screen queries from a list a test sets. A main index outside that list, such as one left
 * over after it shrank, falls back to the first screen.
 */
#include "platform/fake/FakeScreens.hpp"

namespace qm {

std::optional<ScreenInfo> FakeScreens::mainScreen() const
{
    if (screens_.isEmpty()) {
        return std::nullopt;
    }
    if (mainIndex_ >= 0 && mainIndex_ < screens_.size()) {
        return screens_[mainIndex_];
    }
    return screens_.first();
}

ScreenGeometry FakeScreens::geometry() const
{
    return ScreenGeometry(screens_.isEmpty() ? QRectF() : screens_.first().frame);
}

void FakeScreens::setScreens(QList<ScreenInfo> screens)
{
    screens_ = std::move(screens);
    emit screensChanged();
}

} // namespace qm
