// The files' writer beside the UI thread: the versions of a file in the order given, of
// those waiting only the newest, never two of one file at once; a failed write tried again
// until it is written, at once by a flush; a write on the caller's thread after the one
// under way and after whatever waited; an import's drop of everything waiting.

#include "core/Storage/OrderedFileWriter.hpp"
#include "support/Patience.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace qm;
using namespace std::chrono_literals;

namespace {

// What the writes did, in order, and a way to hold one back until the test lets it go.
class WriteLog {
public:
    // A write of `file` noting `what`; `outcomes` (true: written) are used up one per try,
    // and once none is left the write succeeds.
    OrderedFileWriter::Write write(const QString& file, std::string what, std::vector<bool> outcomes = {})
    {
        auto left = std::make_shared<std::vector<bool>>(std::move(outcomes));
        return [this, file = file.toStdString(), what = std::move(what), left] {
            std::unique_lock lock(mutex_);
            overlapped_ = overlapped_ || ++writing_[file] > 1;
            changed_.notify_all();
            held_.wait(lock, [&] { return !holding_.count(what); });
            const bool written = left->empty() || left->front();
            if (!left->empty())
                left->erase(left->begin());
            tried_.push_back(what);
            if (written)
                written_.push_back(what);
            --writing_[file];
            changed_.notify_all();
            return written;
        };
    }

    void hold(const std::string& what)
    {
        std::lock_guard lock(mutex_);
        holding_.insert({what, true});
    }
    void release(const std::string& what)
    {
        std::lock_guard lock(mutex_);
        holding_.erase(what);
        held_.notify_all();
    }
    // Waits until `what` was written.
    bool waitForWritten(const std::string& what)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(qm::test::patienceMs),
                                 [&] { return contains(written_, what); });
    }
    // Waits until a write of `what` has begun (it is held).
    bool waitForBegun(const std::string& what)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(qm::test::patienceMs),
                                 [&] { return writing_[what.substr(0, 1)] > 0; });
    }
    bool waitForTried(const std::string& what)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(qm::test::patienceMs),
                                 [&] { return contains(tried_, what); });
    }

    std::vector<std::string> written()
    {
        std::lock_guard lock(mutex_);
        return written_;
    }
    std::vector<std::string> tried()
    {
        std::lock_guard lock(mutex_);
        return tried_;
    }
    bool overlapped()
    {
        std::lock_guard lock(mutex_);
        return overlapped_;
    }

private:
    static bool contains(const std::vector<std::string>& all, const std::string& what)
    {
        return std::find(all.begin(), all.end(), what) != all.end();
    }
    std::mutex mutex_;
    std::condition_variable held_;
    std::condition_variable changed_;
    std::map<std::string, bool> holding_;
    // Writes under way, by file ("a2" is a version of file "a").
    std::map<std::string, int> writing_;
    std::vector<std::string> tried_;
    std::vector<std::string> written_;
    bool overlapped_ = false;
};

// Asks until `done` holds, as long as a busy machine may need.
template <class Done> bool soon(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qm::test::patienceMs);
    while (!done())
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::yield();
    return true;
}

} // namespace

TEST(OrderedFileWriter, VersionsOfAFileAreWrittenInOrderAndOfThoseWaitingOnlyTheNewest)
{
    WriteLog log;
    OrderedFileWriter writer;
    log.hold("a1");
    writer.submit("a", log.write("a", "a1"));
    ASSERT_TRUE(log.waitForBegun("a1"));
    for (const char* newer : {"a2", "a3", "a4"})
        writer.submit("a", log.write("a", newer));
    writer.submit("b", log.write("b", "b1"));
    EXPECT_TRUE(writer.isPending("a"));
    log.release("a1");
    writer.flush();
    EXPECT_EQ(log.written(), (std::vector<std::string>{"a1", "a4", "b1"}));
    EXPECT_FALSE(log.overlapped()) << "two writes of one file at once";
    EXPECT_FALSE(writer.isPending("a"));
}

TEST(OrderedFileWriter, AFailedWriteIsTriedAgainUntilWrittenUnlessANewerVersionComes)
{
    WriteLog log;
    OrderedFileWriter writer(10ms);
    writer.submit("a", log.write("a", "a1", {false, false, true}));
    ASSERT_TRUE(log.waitForWritten("a1")) << "tried again by itself, a moment later";
    EXPECT_EQ(log.tried(), (std::vector<std::string>{"a1", "a1", "a1"}));

    // A version that keeps failing gives way to the next one, which holds all it held.
    OrderedFileWriter patient(1h);
    WriteLog later;
    patient.submit("b", later.write("b", "b1", {false, false, false, false}));
    patient.submit("b", later.write("b", "b2"));
    patient.flush();
    const std::vector<std::string> tried = later.tried();
    EXPECT_EQ(later.written(), (std::vector<std::string>{"b2"}));
    EXPECT_EQ(tried.back(), "b2");
    EXPECT_LE(std::count(tried.begin(), tried.end(), "b1"), 1);
}

TEST(OrderedFileWriter, AFlushTriesAFailedWriteAgainAtOnceAndReturnsOnceEverythingIsTried)
{
    WriteLog log;
    OrderedFileWriter writer(1h);
    writer.flush(); // nothing waits: at once
    writer.submit("a", log.write("a", "a1", {false, true}));
    writer.submit("b", log.write("b", "b1", {false, false}));
    ASSERT_TRUE(log.waitForTried("a1") && log.waitForTried("b1"));
    writer.flush();
    EXPECT_EQ(log.written(), (std::vector<std::string>{"a1"})) << "tried again at the flush, not an hour later";
    EXPECT_EQ(log.tried().size(), 4u);
    EXPECT_TRUE(writer.isPending("b")) << "what still failed waits on";
}

TEST(OrderedFileWriter, AWriteOnTheCallersThreadComesAfterTheOneUnderWayAndLast)
{
    WriteLog log;
    OrderedFileWriter writer;
    log.hold("a1");
    writer.submit("a", log.write("a", "a1"));
    ASSERT_TRUE(log.waitForBegun("a1"));
    writer.submit("a", log.write("a", "a2"));
    auto now = std::async(std::launch::async, [&] { return writer.writeNow("a", log.write("a", "a3")); });
    log.release("a1");
    EXPECT_TRUE(now.get());
    writer.flush();
    // What waited may have been written before the caller's write, never after it.
    const std::vector<std::string> written = log.written();
    EXPECT_EQ(written.front(), "a1");
    EXPECT_EQ(written.back(), "a3");
    EXPECT_FALSE(log.overlapped()) << "beside the write under way";
}

TEST(OrderedFileWriter, DroppingWhatWaitsLetsTheWriteUnderWayEndFirst)
{
    WriteLog log;
    OrderedFileWriter writer(1h);
    writer.submit("c", log.write("c", "c1", {false}));
    ASSERT_TRUE(log.waitForTried("c1"));
    log.hold("a1");
    writer.submit("a", log.write("a", "a1"));
    ASSERT_TRUE(log.waitForBegun("a1"));
    writer.submit("b", log.write("b", "b1"));
    // What was written when the drop returned.
    auto dropped = std::async(std::launch::async, [&] {
        writer.dropWaiting();
        return log.written();
    });
    ASSERT_TRUE(soon([&] { return !writer.isPending("b"); })) << "dropped at once";
    log.release("a1");
    EXPECT_EQ(dropped.get(), (std::vector<std::string>{"a1"})) << "returned with a write under way";
    EXPECT_FALSE(writer.isPending("b"));
    EXPECT_FALSE(writer.isPending("c")) << "a failed version is dropped too";
    writer.flush();
    EXPECT_EQ(log.written(), (std::vector<std::string>{"a1"}));
}
