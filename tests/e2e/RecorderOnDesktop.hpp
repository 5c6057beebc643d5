#pragma once

// Steps of the screen recorder in the real program on the test desktop, as a user takes
// them: the pill's clock ticking, and an export from the sheet through the save dialog.

#include <QByteArray>
#include <QFileInfo>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

#include "e2e/DesktopTools.hpp"
#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {

inline const QSize recordingPillSize{248, 42};

// Waits until the recording pill's clock (beside its pulsing dot) has changed `ticks`
// times: that many seconds recorded, at least less one.
inline bool pillClockTicked(const OtherClient& x, Window pill, int ticks)
{
    const QRect clock(38, 0, 46, x.rootGeometry(pill).height());
    QByteArray shown = shownIn(x, pill, clock);
    for (int tick = 0; tick < ticks; ++tick) {
        if (!waitFor([&] {
                const QByteArray now = shownIn(x, pill, clock);
                return now != shown && !(shown = now).isEmpty();
            }))
            return false;
    }
    return true;
}

// Clicks the export button of the export sheet, names `movie` in the save dialog that
// takes the keyboard, and waits until the export writes its partial file. The dialog
// starts in the user's videos folder, where `movie` must be: only its name is typed, as a
// user does. (A whole path typed into Qt's dialog is completed folder by folder while
// the folders are listed; on a busy machine its Return was lost now and then.) A failure
// says which step failed, with the screen where QM_SCREENSHOT_DIR is set.
inline ::testing::AssertionResult exportFromSheet(const OtherClient& x, const Program& program, Window sheet,
                                                  const QString& movie)
{
    const auto failed = [](const char* step) {
        saveScreen(QStringLiteral("export-from-sheet-failed.png"));
        return ::testing::AssertionFailure() << step;
    };
    // The export button, at the right end of the footer.
    const QRect frame = x.rootGeometry(sheet);
    const QPoint button = frame.topLeft() + QPoint(frame.width() - 18 - 30, frame.height() - 18 - 14);
    if (!movePointerTo(button) || !xdotool({QStringLiteral("click"), QStringLiteral("1")}))
        return failed("the export button could not be clicked");
    std::optional<Window> dialog;
    const bool dialogHasKeys = waitFor([&] {
        for (Window w : program.windows(x))
            if (w != sheet && x.isViewable(w) && x.focusWindow() == w)
                return (dialog = w).has_value();
        return false;
    });
    if (!dialogHasKeys)
        return failed("no save dialog took the keyboard");
    // The name typed over the proposed one.
    if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
        || !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QFileInfo(movie).fileName()})
        || !xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
        return failed("the name could not be typed");
    if (!waitFor([&] { return !x.isViewable(*dialog); }))
        return failed("the save dialog stayed open after Return");
    if (!waitFor([&] { return QFileInfo::exists(movie + QStringLiteral(".part")); }))
        return failed("the export wrote no partial file beside the movie");
    return ::testing::AssertionSuccess();
}

} // namespace qm::e2e
