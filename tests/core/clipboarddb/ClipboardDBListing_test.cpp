/*
 * Checks the order in which entries are listed and how pages are cut from it. Entries with known
 * times go into an in-memory database, and fetchAll is compared with the expected texts for limits
 * and offsets up to the ends of the 64-bit range. Pinning changes the order only when pinned
 * entries are asked for first. Entries of equal time need a fixed order as well, or pages could
 * repeat or skip some.
 */
#include "ClipboardTestSupport.hpp"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::clipboardtest;

namespace {

TEST(ClipboardDBListing, PagingClamps)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    for (int i = 0; i < 10; ++i)
        mustInsert(*db, textItem(QString::number(i), i));

    struct Case {
        std::int64_t limit, offset;
        QStringList expected;
    };
    // The listing runs from 9 down to 0. Offset 8 skips 9 to 2, so a limit of 5 finds only 1 and
    // 0. With kMax64 and offset 7 the sum of the two would overflow, yet the last three entries
    // are expected.
    const Case cases[] = {
        {3, 0, {u"9"_qs, u"8"_qs, u"7"_qs}},
        {2, 3, {u"6"_qs, u"5"_qs}},
        {3, -4, {u"9"_qs, u"8"_qs, u"7"_qs}}, // a negative offset counts as 0
        {-1, 0, {}},                          // a negative limit means none, not all
        {kMin64, 0, {}},
        {0, 0, {}},
        {5, 8, {u"1"_qs, u"0"_qs}},
        {3, kMax64, {}},
        {kMax64, 7, {u"2"_qs, u"1"_qs, u"0"_qs}},
    };
    for (const Case& c : cases) {
        // Nothing is pinned here, so both orders must give the same page.
        for (bool pinnedFirst : {false, true}) {
            auto page = db->fetchAll(c.limit, c.offset, pinnedFirst);
            ASSERT_TRUE(page.ok());
            EXPECT_EQ(texts(*page), c.expected) << c.limit << " " << c.offset;
        }
    }
}

TEST(ClipboardDBListing, PinOrderAndToggle)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    const auto oldest = mustInsert(*db, textItem(u"oldest"_qs, 1));
    const auto middle = mustInsert(*db, textItem(u"middle"_qs, 2));
    mustInsert(*db, textItem(u"newest"_qs, 3));

    auto pinned = db->togglePin(middle.id);
    ASSERT_TRUE(pinned.ok() && pinned->has_value());
    EXPECT_TRUE((*pinned)->isPinned);
    EXPECT_EQ(texts(*db->fetchAll(10, 0, true)), (QStringList{u"middle"_qs, u"newest"_qs, u"oldest"_qs}));
    EXPECT_EQ(texts(*db->fetchAll(10, 0, false)), (QStringList{u"newest"_qs, u"middle"_qs, u"oldest"_qs}));
    // The offset counts in the pinned-first order: it skips "middle" and lands on "newest".
    EXPECT_EQ(texts(*db->fetchAll(1, 1, true)), QStringList{u"newest"_qs});

    ASSERT_TRUE(db->togglePin(oldest.id)->has_value());
    // Pinned entries are newest first among themselves, so "middle" at time 2 stays ahead of
    // "oldest" at time 1.
    EXPECT_EQ(texts(*db->fetchAll(10, 0, true)), (QStringList{u"middle"_qs, u"oldest"_qs, u"newest"_qs}));

    auto unpinned = db->togglePin(middle.id);
    ASSERT_TRUE(unpinned.ok() && unpinned->has_value());
    EXPECT_EQ(**unpinned, middle); // toggled twice: as first stored

    const auto before = everything(*db);
    // An id that is not stored is no error: the call succeeds without a value and changes no row.
    auto unknown = db->togglePin(QUuid::createUuid());
    ASSERT_TRUE(unknown.ok());
    EXPECT_FALSE(unknown->has_value());
    EXPECT_EQ(everything(*db), before);
}

TEST(ClipboardDBListing, EqualTimesHaveOneOrder)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    for (int i = 0; i < 6; ++i)
        mustInsert(*db, textItem(QString::number(i), 5));
    const auto all = everything(*db);
    // Ties go by id, descending, compared as upper-case text. The strict comparison also rules out
    // an entry listed twice.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_GT(all[i - 1].id.toString(QUuid::WithoutBraces).toUpper(),
                  all[i].id.toString(QUuid::WithoutBraces).toUpper());
    // A page from the middle must be exactly that slice of the full listing, and a search for
    // blanks lists everything in the same order.
    EXPECT_EQ(*db->fetchAll(2, 2, false), all.mid(2, 2));
    EXPECT_EQ(*db->search(u"   "_qs, 6), all);
}

} // namespace
