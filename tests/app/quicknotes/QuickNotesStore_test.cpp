// The page store: repair on load, the edits and their stamps, the delayed save and the
// writes that must happen at once.

#include "QuickNotesHarness.hpp"
#include "support/LoopMountedVolume.hpp"
#include "support/Patience.hpp"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

struct StoreTest : ::testing::Test {
    QuickNotesHarness h;
    // A store of its own on the harness's folder, loaded now.
    std::unique_ptr<QuickNotesStore> load() { return std::make_unique<QuickNotesStore>(h.seed); }
    static QList<std::int64_t> dots(const QuickNotesStore& store)
    {
        QList<std::int64_t> result;
        for (const QuickNotePage& page : store.pages())
            result << page.dotIndex;
        return result;
    }
};

TEST_F(StoreTest, LoadingSortsFillsAndCutsThePages)
{
    struct Case {
        const char* name;
        QList<std::int64_t> stored;
        QList<std::int64_t> loaded;
    };
    const std::vector<Case> cases = {
        {"no file: the seven defaults", {}, {0, 1, 2, 3, 4, 5, 6}},
        {"missing dots filled, a stray one kept out", {4, 0, 9}, {0, 1, 2, 3, 4, 5, 6}},
        {"ten pages: the first seven by dot", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6}},
        {"seven pages are not repaired", {0, 0, 1, 2, 3, 4, 5}, {0, 0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(h.notesFile());
        if (!c.stored.isEmpty()) {
            QList<QuickNotePage> pages;
            for (std::int64_t dot : c.stored)
                pages << QuickNotesHarness::page(dot, QStringLiteral("text %1").arg(dot));
            h.storePages(pages);
        }
        const auto store = load();
        EXPECT_EQ(dots(*store), c.loaded);
        EXPECT_EQ(store->selectedDotIndex(), 0);
    }
    // The loaded pages keep their own text; filled ones are fresh and empty.
    QFile::remove(h.notesFile());
    h.storePages({QuickNotesHarness::page(4, "four"), QuickNotesHarness::page(0, "zero")});
    const auto store = load();
    EXPECT_EQ(store->pages()[0].content, "zero");
    EXPECT_EQ(store->pages()[4].content, "four");
    EXPECT_EQ(store->pages()[1].title, "Note 2");
    EXPECT_TRUE(store->pages()[1].content.isEmpty());
}

TEST_F(StoreTest, DuplicateDotsKeepTheirStoredOrderAndTheFirstIsEdited)
{
    QuickNotePage first = QuickNotesHarness::page(2, "first");
    QuickNotePage second = QuickNotesHarness::page(2, "second");
    h.storePages({QuickNotesHarness::page(3), second, first});
    const auto store = load();
    ASSERT_EQ(store->pages().size(), 7);
    EXPECT_EQ(store->pages()[2].content, "second") << "stable sort";
    EXPECT_EQ(store->pages()[3].content, "first");
    store->updateContent("edited", 2);
    EXPECT_EQ(store->pages()[2].content, "edited");
    EXPECT_EQ(store->pages()[3].content, "first");
}

TEST_F(StoreTest, TheSelectionSurvivesALoadOnlyWhileItIsAPage)
{
    const auto store = load();
    store->setSelectedDotIndex(5);
    store->reload();
    EXPECT_EQ(store->selectedDotIndex(), 5);
    store->setSelectedDotIndex(7);
    store->reload();
    EXPECT_EQ(store->selectedDotIndex(), 0);
}

TEST_F(StoreTest, TheCurrentPageFallsBackToTheFirst)
{
    h.storePages({QuickNotesHarness::page(1, "one"), QuickNotesHarness::page(2, "two"), QuickNotesHarness::page(3),
                  QuickNotesHarness::page(4), QuickNotesHarness::page(5), QuickNotesHarness::page(6),
                  QuickNotesHarness::page(8, "eight")});
    const auto store = load();
    EXPECT_EQ(store->currentPage().content, "one") << "no page has dot 0";
    store->setSelectedDotIndex(2);
    EXPECT_EQ(store->currentPage().content, "two");
}

TEST_F(StoreTest, AnEqualTextChangesNothingWhileATitleAlwaysStampsAndSaves)
{
    h.storePages({QuickNotesHarness::page(0, "same", "Title")});
    const auto store = load();
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QSignalSpy changed(store.get(), &QuickNotesStore::pagesChanged);

    store->updateContent("same", 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(store->hasPendingSave());

    store->updateContent("other", 42);
    EXPECT_FALSE(store->hasPendingSave()) << "no page has that dot";

    const_cast<QuickNotePage&>(store->pages()[0]).updatedAt = stamp;
    store->updateTitle("Title", 0);
    EXPECT_GT(store->pages()[0].updatedAt, stamp);
    EXPECT_TRUE(store->hasPendingSave());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(StoreTest, ABurstOfEditsIsWrittenOnceAfterTheLastOne)
{
    const auto store = load();
    QElapsedTimer clock;
    clock.start();
    for (const char* text : {"a", "ab", "abc", "abcd"})
        store->updateContent(text, 0);
    EXPECT_FALSE(h.notesWritten()) << "nothing is written per key";

    // Another key before the delay is out starts it again: the write comes a whole delay
    // after it, never when the first delay would have ended. Two thirds of the delay are
    // left for a loaded machine to get to the key.
    ASSERT_TRUE(waitUntil([&] { return clock.elapsed() >= QuickNotesStore::saveDelayMs / 3; }));
    ASSERT_FALSE(h.notesWritten()) << "the first delay ran out before the next key";
    store->updateContent("abcde", 0);
    const qint64 secondEdit = clock.elapsed();
    EXPECT_TRUE(waitUntil([&] { return h.notesWritten(); }));
    EXPECT_GE(clock.elapsed(), secondEdit + QuickNotesStore::saveDelayMs - 5);
    EXPECT_EQ(h.storedContent(0), "abcde");
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(StoreTest, SteadyTypingIsWrittenWithinTwoSecondsOfTheFirstKey)
{
    // A key every 20 ms: never the pause the delay waits for, even when a loaded machine
    // holds a key back a while. Timed from the first key as it came, and with room for a
    // late timer: what counts is that the write comes while the keys keep coming, with
    // what was typed by then.
    const auto store = load();
    QString typed;
    QElapsedTimer clock;
    qint64 firstKeyAt = -1;
    qsizetype typedBySecondOne = 0;
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (firstKeyAt < 0)
            firstKeyAt = clock.elapsed();
        if (clock.elapsed() - firstKeyAt <= 1000)
            typedBySecondOne = typed.size() + 1;
        typed += u'x';
        store->updateContent(typed, 0);
    });
    clock.start();
    typist.start();
    ASSERT_TRUE(waitUntil([&] { return h.notesWritten(); }, qm::test::patienceMs))
        << "nothing written while the keys kept coming";
    const qint64 writtenAfter = clock.elapsed() - firstKeyAt;
    typist.stop();
    EXPECT_GE(writtenAfter, 2000 - 5);
    EXPECT_LE(writtenAfter, 2000 + 1000);
    const QString stored = h.storedContent(0);
    EXPECT_TRUE(typed.startsWith(stored));
    EXPECT_GT(stored.size(), typedBySecondOne) << "what was typed by then, not the first keys";
}

TEST_F(StoreTest, FlushWritesAWaitingEditNowAndCancelDropsIt)
{
    const auto store = load();
    store->flushPendingSave();
    EXPECT_FALSE(h.notesWritten()) << "nothing was waiting";

    store->updateContent("kept", 0);
    store->flushPendingSave();
    EXPECT_EQ(h.storedContent(0), "kept");
    EXPECT_FALSE(store->hasPendingSave());

    store->updateContent("dropped", 0);
    store->cancelPendingSave();
    EXPECT_FALSE(waitUntil([&] { return h.storedContent(0) == "dropped"; }, 500));

    // A load drops a waiting edit too, and brings back the stored text.
    store->updateContent("also dropped", 0);
    store->reload();
    EXPECT_EQ(store->pages()[0].content, "kept");
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(StoreTest, ClearingWritesAtOnceUnlessThePageIsAlreadyEmpty)
{
    h.storePages({QuickNotesHarness::page(0, "   "), QuickNotesHarness::page(1, "waiting")});
    const auto store = load();
    store->updateContent("typed", 1);
    store->clearPage(0);
    EXPECT_TRUE(store->pages()[0].content.isEmpty());
    h.seed.flushSaves(); // handed to the writer at once, written beside the UI thread
    EXPECT_TRUE(h.storedContent(0).isEmpty()) << "spaces are content: cleared and written";
    EXPECT_EQ(h.storedContent(1), "typed") << "the write takes the waiting edit along";
    EXPECT_FALSE(store->hasPendingSave());

    QFile::remove(h.notesFile());
    QSignalSpy changed(store.get(), &QuickNotesStore::pagesChanged);
    store->clearPage(0);
    h.seed.flushSaves();
    EXPECT_FALSE(h.notesWritten());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(StoreTest, CountsOnlyPagesWithMoreThanWhiteSpace)
{
    h.storePages(
        {QuickNotesHarness::page(0, " \n\t "), QuickNotesHarness::page(1, " x "), QuickNotesHarness::page(2, "y")});
    EXPECT_EQ(load()->nonEmptyPageCount(), 2);
}

TEST_F(StoreTest, AFailedWriteKeepsThePagesAndTheNextOneWritesThemAll)
{
    const auto store = load();
    // A plain file stands where the data folder should be.
    QDir(h.base).removeRecursively();
    QFile blocker(h.base);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    store->updateContent("only in memory", 0);
    store->flushPendingSave();
    EXPECT_EQ(store->pages()[0].content, "only in memory");

    ASSERT_TRUE(QFile::remove(h.base));
    store->updateContent("later", 1);
    store->flushPendingSave();
    EXPECT_EQ(h.storedContent(0), "only in memory");
    EXPECT_EQ(h.storedContent(1), "later");
}

TEST_F(StoreTest, AnUnreadableFileIsSetAsideAndNotOverwrittenUnread)
{
    QDir().mkpath(h.base);
    QFile file(h.notesFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    const auto store = load();
    EXPECT_EQ(store->pages().size(), 7);
    QFile aside(h.notesFile() + PortableStorage::corruptSuffix);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "{ not json");
}

// On a full disk (a small file system of its own, filled until not one byte more fits), an
// edit that could not be written is kept and written once there is room again: by the
// flush that every dismissal and Quit make, and without one a little later. The file on
// disk stays whole and as it was meanwhile, and no staged copy is left behind.
TEST(StoreOnAFullDisk, AnEditThatCouldNotBeWrittenIsWrittenOnceThereIsRoom)
{
    LoopMountedVolume volume({QStringLiteral("-t"), QStringLiteral("ext4")});
    if (volume.unavailable())
        GTEST_SKIP() << "no file system of its own to fill: " << qPrintable(*volume.unavailable());
    const QString base = volume.path(QStringLiteral("Quillmoor"));
    PortableStorage storage(base);
    QuickNotesStore store(storage);
    const auto onDisk = [&] {
        const QList<QuickNotePage> pages = PortableStorage(base).loadQuickNotes();
        return pages.isEmpty() ? QStringLiteral("(none)") : pages.front().content;
    };
    store.updateContent(QStringLiteral("written"), 0);
    store.flushPendingSave();
    storage.flushSaves(); // written beside the caller
    ASSERT_EQ(onDisk(), "written");

    struct Case {
        const char* name;
        bool flushed; // else left to the store
    };
    for (const Case& c : {Case{"flushed, as at Quit", true}, Case{"left alone", false}}) {
        SCOPED_TRACE(c.name);
        const QString typed = QStringLiteral("typed while full, %1").arg(QLatin1String(c.name));
        const QString before = onDisk();
        ASSERT_TRUE(volume.fillUp());
        store.updateContent(typed, 0);
        store.flushPendingSave();
        EXPECT_TRUE(waitUntil([&] { return store.isUnsaved(); })) << "told once the write failed";
        EXPECT_EQ(store.pages()[0].content, typed);
        EXPECT_EQ(onDisk(), before) << "the file as it was";

        ASSERT_TRUE(volume.makeRoom());
        if (c.flushed)
            store.flushPendingSave();
        EXPECT_TRUE(waitUntil([&] { return onDisk() == typed && !store.isUnsaved(); }, qm::test::patienceMs));
        EXPECT_FALSE(store.hasPendingSave());
        EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden), QStringList{PortableStorage::quickNotesFilename})
            << "nothing staged left behind, nothing set aside";
    }
}

} // namespace
