// The recorder in the real program on the test desktop: a GIF export that SIGTERM cuts
// short leaves no partial file in the user's folder, and nothing noted for the next start.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BarcodeWindow.hpp"
#include "e2e/QuillmoorProgram.hpp"
#include "e2e/RecorderOnDesktop.hpp"
#include "e2e/X11TestClient.hpp"
#include "support/Patience.hpp"

#include <csignal>

namespace qm::e2e {
namespace {

const QSize sheetSize{440, 390};

TEST(RecorderProgram, SigtermDuringAnExportLeavesNoPartialFile)
{
    OtherClient x;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    StartedApplication barcode(QCoreApplication::applicationFilePath(), {QStringLiteral("--barcode-window")});
    ASSERT_TRUE(barcode.waitForWindow(x).has_value());

    Program program(home.path());
    // A panel of ours this wide and at least this high: a panel grows downwards where its
    // rows need more (fonts with tall lines).
    const auto panelOfSize = [&](QSize size) -> std::optional<Window> {
        for (Window w : program.windows(x)) {
            const QSize at = x.rootGeometry(w).size();
            if (x.isViewable(w) && at.width() == size.width() && at.height() >= size.height()
                && at.height() < size.height() + 40) {
                return w;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
    std::optional<Window> welcome;
    ASSERT_TRUE(waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
    ASSERT_TRUE(closeWindow(x, *welcome));

    // A large region over the changing window, so that its GIF takes a while to encode.
    ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_r, ControlMask | Mod1Mask); }, test::patienceMs));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
    ASSERT_TRUE(waitFor([&] { return program.viewableOfSize(x, QSize(1280, 800)).has_value(); }))
        << "the selector";
    const QPoint from(40, 40);
    const QPoint to(1240, 700);
    ASSERT_TRUE(movePointerTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})
                && movePointerTo((from + to) / 2) && movePointerTo(to)
                && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    std::optional<Window> pill;
    ASSERT_TRUE(waitFor([&] { return (pill = panelOfSize(recordingPillSize)).has_value(); })) << "the pill";
    ASSERT_TRUE(pillClockTicked(x, *pill, 2)) << "two seconds recorded";
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")})) << "stops and opens the sheet";

    std::optional<Window> sheet;
    ASSERT_TRUE(waitFor([&] { return (sheet = panelOfSize(sheetSize)).has_value(); }, 2 * test::patienceMs));
    ASSERT_TRUE(waitFor([&] { return x.focusWindow() == *sheet; })) << "the sheet takes the focus";
    const QString folder = home.path() + QStringLiteral("/home/Videos");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString movie = folder + QStringLiteral("/cut.gif");
    ASSERT_TRUE(exportFromSheet(x, program, *sheet, movie)) << "the export runs";
    ::kill(static_cast<pid_t>(program.pid()), SIGTERM);
    ASSERT_TRUE(program.process().waitForFinished(test::patienceMs)) << "SIGTERM ends it";
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing half written is left";
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/data/Quillmoor/partial_exports.json")))
        << "and nothing is noted for the next start";
}

} // namespace
} // namespace qm::e2e
