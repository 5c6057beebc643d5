/*
 * Exercises the link store behind the launcher and the palette: category chips and filtering,
 * changes with their saving, and the reload at each opening of the launcher. The store is taken
 * from the runtime, so a change made through it can be followed both to the file on disk and to
 * the palette's pinned links. A change takes effect in memory first and is kept there even if
 * saving fails.
 */
#include "QuickLinkTestSupport.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "support/FileReads.hpp"

#include <QFile>

#include <QTimeZone>

using namespace qm;
using namespace qm::test;

namespace {

// Reduces a list to its titles, so that comparisons leave out ids and time stamps.
QStringList titles(const QList<QuickLinkItem>& items)
{
    QStringList out;
    for (const QuickLinkItem& item : items)
        out << item.title;
    return out;
}

class QuickLinkStoreTest : public QuickLinkTest {
protected:
    QuickLinkStore& store() { return runtime().store(); }
};

} // namespace

TEST_F(QuickLinkStoreTest, ChipsAreNormalisedCategoriesInOrderOfFirstAppearance)
{
    make({makeLink("Padded", "https://a.test", " Work "), makeLink("Blank", "https://b.test", ""),
          makeLink("Lower", "https://c.test", "work"), makeLink("Plain", "https://d.test/git", "Work"),
          makeLink("Called All", "https://e.test", "All")});
    // "All" comes first and is not repeated for the link whose category has that name. " Work " is
    // trimmed and the empty category becomes "General", while "work" keeps a chip of its own,
    // since case counts here.
    EXPECT_EQ(store().categories(), (QStringList{"All", "Work", "General", "work"}));

    struct Case {
        const char* chip;
        const char* search;
        QStringList expected;
    };
    // Choosing a chip ignores case, unlike listing the chips: "Work" and "work" give the same
    // three links. The search is trimmed and ignores case as well, so "  GIT " finds Plain by the
    // end of its address.
    const Case cases[] = {
        {"All", "", {"Padded", "Blank", "Lower", "Plain", "Called All"}},
        {"Work", "", {"Padded", "Lower", "Plain"}},
        {"work", "", {"Padded", "Lower", "Plain"}},
        {"General", "", {"Blank"}},
        {"All", "  GIT ", {"Plain"}},
        {"All", "   ", {"Padded", "Blank", "Lower", "Plain", "Called All"}},
        // the search looks at the stored category, only the chips normalise it
        {"All", "general", {}},
        {"Work", "c.test", {"Lower"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " / " + c.search);
        // Both values are set in every round, so no case inherits a filter from the one before.
        store().setSelectedCategory(QString::fromUtf8(c.chip));
        store().setSearchQuery(QString::fromUtf8(c.search));
        EXPECT_EQ(titles(store().filteredItems()), c.expected);
    }
}

TEST_F(QuickLinkStoreTest, ChangesAreSavedAndReachThePalettesLinks)
{
    make({makeLink("First", "https://a.test")});
    const QuickLinkItem added = makeLink("Added", "https://b.test");
    store().add(added);
    EXPECT_EQ(store().items().last(), added) << "appended unchanged";
    EXPECT_EQ(h.onDisk().loadQuickLinks().last(), added);
    EXPECT_EQ(runtime().pinnedQuickLinks().last(), added);

    QuickLinkItem edited = added;
    edited.title = QStringLiteral("Edited");
    // An old stamp is passed in on purpose: update() has to replace it with the current time,
    // unlike add(), which stores the link unchanged.
    edited.updatedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    store().update(edited);
    EXPECT_EQ(store().items().at(1).title, "Edited");
    EXPECT_GT(store().items().at(1).updatedAt, edited.updatedAt) << "stamped now";

    const QList<QuickLinkItem> first = QuickLinkItem::defaultItems();
    store().resetToDefaults();
    const QList<QuickLinkItem> once = store().items();
    // Resetting twice must give the same list, not append the built-in links a second time.
    store().resetToDefaults();
    EXPECT_EQ(titles(store().items()), titles(once));
    EXPECT_EQ(titles(h.onDisk().loadQuickLinks()), titles(first));
}

TEST_F(QuickLinkStoreTest, AFailedSaveKeepsTheChangeAndSaysSoButUnknownUpdatesWriteNothing)
{
    make({makeLink("First", "https://a.test")});
    // Storage fails only from here on, so the first list is in place.
    breakStorage();

    // The link has an id the store does not know. With storage broken, an attempt to save would
    // bring up a toast, so its absence shows that nothing was written.
    store().update(makeLink("Gone", "https://gone.test"));
    EXPECT_FALSE(toast()) << "an update of a link no longer stored saves nothing";

    // This id is unknown too, yet removing saves regardless. The failure is awaited because the
    // writing is done beside the UI thread.
    store().remove(QUuid::createUuid());
    ASSERT_TRUE(waitUntil([&] { return toast().has_value(); })) << "a delete saves even when nothing went";
    EXPECT_TRUE(
        toast()->endsWith(QStringLiteral("The change is in effect, and Quillmoor keeps trying to save it.")));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());

    store().add(makeLink("Kept", "https://kept.test"));
    EXPECT_EQ(titles(store().items()), (QStringList{"First", "Kept"})) << "the list in memory stays as edited";
    EXPECT_EQ(runtime().pinnedQuickLinks(), store().items()) << "the palette shows the list in effect";
}

// The launcher reloads the links at each opening: a full file is 8 MB, read again only once
// it changed, by a change made here too.
TEST_F(QuickLinkStoreTest, EachOpeningOfTheLauncherReadsTheLinksFileOnlyWhenItChanged)
{
    const QString path = h.seed.filePath(PortableStorage::quickLinksFilename);
    // Written a while ago, as the user's files are.
    const auto settled = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    };
    const auto stored = [&](const QList<QuickLinkItem>& items) {
        ASSERT_FALSE(h.seed.saveQuickLinks(items));
        settled();
    };
    stored({makeLink("First", "https://a.test")});
    make();
    const auto openAndClose = [&] {
        // The action is a toggle: the first call opens the launcher and reloads the links, the
        // second closes it.
        runtime().triggerPrimaryAction();
        ASSERT_TRUE(runtime().launcherController().isVisible());
        runtime().triggerPrimaryAction();
    };
    openAndClose();
    FileReads reads(path);
    for (int opening = 0; opening < 3; ++opening)
        openAndClose();
    EXPECT_EQ(reads.taken(), 0) << "the file is still the one read";

    stored({makeLink("First", "https://a.test"), makeLink("Second", "https://b.test")});
    openAndClose();
    EXPECT_EQ(titles(store().items()), (QStringList{"First", "Second"})) << "a changed file is read again";

    store().add(makeLink("Third", "https://c.test"));
    (void)h.onDisk(); // written beside the UI thread
    // Must follow the finished write, which would otherwise give the file a new stamp after this
    // one was set.
    settled();
    FileReads afterTheChange(path);
    openAndClose();
    // The store does not take its own write as already read: the first opening afterwards reads
    // the file once.
    EXPECT_EQ(afterTheChange.taken(), 1) << "the file the change wrote is read once";
    openAndClose();
    // taken() counts from the previous call, so 0 here means no further read, not none in total.
    EXPECT_EQ(afterTheChange.taken(), 0) << "and not again";
    EXPECT_EQ(titles(store().items()), (QStringList{"First", "Second", "Third"}));
}
