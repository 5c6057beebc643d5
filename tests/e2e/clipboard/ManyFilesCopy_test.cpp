// The real program and a copy of 100,000 files, as a file manager's Select All and Copy
// in a large folder gives it (xclip offering text/uri-list): the copy is recorded, the
// history panel opens on it and answers Escape in time, and SIGTERM ends the program.

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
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
    if (!sqlite.waitForFinished(test::patienceMs))
        return -1;
    return sqlite.readAllStandardOutput().trimmed().toInt();
}

// The CPU time the process has used, in clock ticks.
long cpuTicksOf(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // "pid (comm) state ...": utime and stime are the 12th and 13th fields after the name.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

// The process has been idle for half a second: what it read back after a recording has
// reached its store.
bool goesIdle(qint64 pid)
{
    long last = -1;
    QElapsedTimer still;
    return waitFor(
        [&] {
            const long now = cpuTicksOf(pid);
            if (now != last || !still.isValid()) {
                last = now;
                still.start();
            }
            return still.elapsed() >= 500;
        },
        60000);
}

TEST(ManyFilesCopy, TheHistoryPanelOnACopyOfAHundredThousandFilesAnswersAsOnAShortOne)
{
    constexpr int fileCount = 100000;
    // Far above what the bench holds, far below what one widget per file took.
    constexpr int answerMs = 3000;
    const QSize historyPanelSize{680, 440};
    OtherClient x;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Program program(home.path());
    std::optional<Window> welcome;
    ASSERT_TRUE(waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
    ASSERT_TRUE(closeWindow(x, *welcome));
    ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_v, ShiftMask | Mod4Mask); }, test::patienceMs));

    ASSERT_TRUE(xclipCopy(uriListOf(fileCount), QStringLiteral("text/uri-list")));
    ASSERT_TRUE(waitFor([&] { return filesInHistory(home.path()) == fileCount; }, 3 * test::patienceMs))
        << "the copy is recorded";
    ASSERT_TRUE(goesIdle(program.pid()));

    // The newest row, so the panel opens on it with its preview. What each answer cost the
    // program is its processor time, which a loaded machine does not stretch.
    const long answerTicks = answerMs * sysconf(_SC_CLK_TCK) / 1000;
    long used = cpuTicksOf(program.pid());
    xdotool({"key", "shift+super+v"});
    std::optional<Window> panel;
    ASSERT_TRUE(waitFor([&] { return (panel = program.viewableOfSize(x, historyPanelSize)).has_value(); }))
        << "the panel is shown";
    EXPECT_LT(cpuTicksOf(program.pid()) - used, answerTicks) << "processor time to show the panel";
    // Shown means painted, and its keyboard grab in place: the program answers the server.
    XSync(x.display(), False);
    used = cpuTicksOf(program.pid());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !x.isViewable(*panel); })) << "Escape closes the panel";
    EXPECT_LT(cpuTicksOf(program.pid()) - used, answerTicks) << "processor time to close it";

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(program.terminate(), 0) << "SIGTERM ends it";
    EXPECT_LT(clock.elapsed(), answerMs * test::sanitizerSlowdown) << "and at once";
}

} // namespace
} // namespace qm::e2e
