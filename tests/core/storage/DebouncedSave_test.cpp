// A held-back save: once the edits pause, and at the latest a maximum wait after the
// first edit not yet written, however steadily they come; flushed or dropped on demand;
// and one that failed is tried again until it is written.

#include "core/Storage/DebouncedSave.hpp"
#include "support/WaitUntil.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace std::chrono_literals;

namespace {

using test::waitUntil;

struct DebouncedSaveTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    // A pause far longer than a loaded machine keeps a 20 ms typist waiting, so that only
    // the typist's stopping makes one.
    static constexpr auto pause = 300ms;
    static constexpr auto maximumWait = 1500ms;

    QElapsedTimer clock;
    std::vector<qint64> savedAt; // ms since the first edit
    // Whether the next saves write; each one tried is noted, written or not.
    bool writes = true;
    std::vector<qint64> triedAt;
    DebouncedSave save{pause, maximumWait,
                       [this] {
                           triedAt.push_back(clock.elapsed());
                           if (writes)
                               savedAt.push_back(clock.elapsed());
                           return writes;
                       },
                       150ms};
};

TEST_F(DebouncedSaveTest, OneEditIsSavedOnceAfterThePause)
{
    clock.start();
    save.schedule();
    EXPECT_TRUE(save.isPending());
    ASSERT_TRUE(waitUntil([&] { return !savedAt.empty(); }));
    EXPECT_GE(savedAt.front(), pause.count() - 1);
    EXPECT_FALSE(save.isPending());
    EXPECT_FALSE(waitUntil([&] { return savedAt.size() > 1; }, 200)) << "once";
}

TEST_F(DebouncedSaveTest, SteadyEditsAreSavedAtTheLatestAfterTheMaximumWait)
{
    // An edit every 20 ms never leaves a pause.
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, [&] { save.schedule(); });
    clock.start();
    save.schedule();
    typist.start();
    ASSERT_TRUE(waitUntil([&] { return savedAt.size() >= 2; }));
    typist.stop();
    EXPECT_GE(savedAt[0], maximumWait.count() - 1) << "not before the maximum wait";
    EXPECT_LT(savedAt[0], 2 * maximumWait.count()) << "nor long after it";
    EXPECT_GE(savedAt[1] - savedAt[0], maximumWait.count() - 20) << "the next wait starts with the next edit";
}

TEST_F(DebouncedSaveTest, AFlushSavesAWaitingEditNowAndACancelDropsIt)
{
    clock.start();
    save.flush();
    EXPECT_TRUE(savedAt.empty()) << "nothing was waiting";
    save.schedule();
    save.flush();
    EXPECT_EQ(savedAt.size(), 1u);
    EXPECT_FALSE(save.isPending());
    save.schedule();
    save.cancel();
    EXPECT_FALSE(save.isPending());
    EXPECT_FALSE(waitUntil([&] { return savedAt.size() > 1; }, 200));
}

// A save that fails (a full disk) is not forgotten: it is tried again a while later, by
// the next flush (at Quit) and after the next edit, until it is written; then it rests.
TEST_F(DebouncedSaveTest, AFailedSaveIsTriedAgainUntilItIsWritten)
{
    clock.start();
    writes = false;
    save.schedule();
    ASSERT_TRUE(waitUntil([&] { return triedAt.size() == 1; }));
    EXPECT_TRUE(save.isPending()) << "the change still waits for its write";
    ASSERT_TRUE(waitUntil([&] { return triedAt.size() == 2; })) << "tried again without a new edit";
    EXPECT_GE(triedAt[1] - triedAt[0], 149);

    save.flush();
    EXPECT_EQ(triedAt.size(), 3u) << "a flush tries it at once";
    EXPECT_TRUE(save.isPending());

    // Edits after the failure wait for their pause as ever, not a save per key.
    save.schedule();
    save.schedule();
    EXPECT_EQ(triedAt.size(), 3u);
    writes = true;
    ASSERT_TRUE(waitUntil([&] { return savedAt.size() == 1; }));
    EXPECT_EQ(triedAt.size(), 4u);
    EXPECT_FALSE(save.isPending());
    save.flush();
    EXPECT_FALSE(waitUntil([&] { return triedAt.size() > 4; }, 400)) << "written: nothing more to do";

    // A failure at the last flush before Quit is written by the one after it.
    writes = false;
    save.schedule();
    save.flush();
    writes = true;
    save.flush();
    EXPECT_EQ(savedAt.size(), 2u);
    EXPECT_FALSE(save.isPending());

    // Dropped on demand like any waiting save.
    writes = false;
    save.saveNow();
    save.cancel();
    EXPECT_FALSE(save.isPending());
    EXPECT_FALSE(waitUntil([&] { return triedAt.size() > 7; }, 400));
}

} // namespace
