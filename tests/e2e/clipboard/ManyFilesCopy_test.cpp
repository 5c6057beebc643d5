// The real program and a copy of 100,000 files, as a file manager's Select All and Copy
// in a large folder gives it (xclip offering text/uri-list): the copy is recorded, the
// history panel opens on it and answers Escape in time, and SIGTERM ends the program.

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/ProcessCpuTime.hpp"
#include "e2e/QuillmoorProgram.hpp"

namespace qm::e2e {
namespace {

QByteArray uriListOf(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += "file:///home/ada/Pictures/Holiday%202024/IMG_" + QByteArray::number(100000 + i) + ".jpg\r\n";
    return list;
}

// How many files the history's files row holds, as the sqlite3 tool reads it.
int filesInHistory(const QString& home)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {home + "/data/Quillmoor/clipboard.sqlite3",
                  QStringLiteral("SELECT json_array_length(file_urls_json) FROM "
                                 "clipboard_items WHERE kind = 'files';")});
    if (!sqlite.waitForFinished(5000))
        return -1;
    return sqlite.readAllStandardOutput().trimmed().toInt();
}

// The process has been idle for half a second: what it read back after a recording has
// reached its store.
bool goesIdle(qint64 pid)
{
    double last = -1;
    QElapsedTimer still;
    return waitFor(
        [&] {
            const double now = processCpuMs(pid);
            if (now != last || !still.isValid()) {
                last = now;
                still.start();
            }
            return still.elapsed() >= 500;
        },
        test::patienceMs);
}

TEST(ManyFilesCopy, TheHistoryPanelOnACopyOfAHundredThousandFilesAnswersAsOnAShortOne)
{
    constexpr int fileCount = 100000;
    // The UI thread's own time: far above what the bench holds, far below what one widget
    // per file took.
    constexpr double answerMs = 3000;
    const QSize historyPanelSize{680, 440};
    OtherClient x;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Program program(home.path());
    std::optional<Window> welcome;
    ASSERT_TRUE(waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
    ASSERT_TRUE(closeWindow(x, *welcome));
    ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_v, ShiftMask | Mod4Mask); }, 20000));

    ASSERT_TRUE(xclipCopy(uriListOf(fileCount), QStringLiteral("text/uri-list")));
    ASSERT_TRUE(waitFor([&] { return filesInHistory(home.path()) == fileCount; }, test::patienceMs))
        << "the copy is recorded";
    ASSERT_TRUE(goesIdle(program.pid()));

    // The newest row, so the panel opens on it with its preview.
    double cpu = uiThreadCpuMs(program.pid());
    xdotool({"key", "shift+super+v"});
    std::optional<Window> panel;
    ASSERT_TRUE(
        waitFor([&] { return (panel = program.viewableOfSize(x, historyPanelSize)).has_value(); }, test::patienceMs))
        << "the panel is shown";
    EXPECT_LT(uiThreadCpuMs(program.pid()) - cpu, answerMs) << "the panel is shown at once";
    // Shown means painted, and its keyboard grab in place: the program answers the server.
    XSync(x.display(), False);
    cpu = uiThreadCpuMs(program.pid());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !x.isViewable(*panel); }, test::patienceMs)) << "Escape closes the panel";
    EXPECT_LT(uiThreadCpuMs(program.pid()) - cpu, answerMs) << "at once";

    const double lived = processCpuMs(program.pid());
    const double reaped = reapedChildrenCpuMs();
    EXPECT_EQ(program.terminate(), 0) << "SIGTERM ends it";
    EXPECT_LT(reapedChildrenCpuMs() - reaped - lived, answerMs) << "and at once";
}

} // namespace
} // namespace qm::e2e
