// Counts every heap allocation of this test program (malloc and everything built on it:
// operator new, Qt, ICU) to show that typing a key and matching allocate nothing.
#include "core/Engines/SnippetMatcher.hpp"
#include "support/AllocationCount.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TextSnippet enabledSnippet(const QString& trigger, const QString& expansion)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.schemaVersion = 1;
    s.title = trigger;
    s.trigger = trigger;
    s.expansion = expansion;
    s.isEnabled = true;
    s.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return s;
}

} // namespace

TEST(SnippetMatcherAllocation, TheCounterSeesAllocations)
{
    if (!test::allocationsCounted())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    test::AllocationCount counter;
    QString text = QString::number(123456789) + QStringLiteral("abc");
    auto* p = new int(3);
    delete p;
    EXPECT_GE(counter.count(), 2);
}

TEST(SnippetMatcherAllocation, TypingAndMatchingDoNotAllocate)
{
    if (!test::allocationsCounted())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    QList<TextSnippet> snippets;
    for (int i = 0; i < 1000; ++i)
        snippets.push_back(enabledSnippet(QStringLiteral(";s%1").arg(i), QStringLiteral("expansion %1").arg(i)));
    snippets.push_back(enabledSnippet(QStringLiteral(";👍"), QStringLiteral("thumbs up")));
    SnippetMatcher m(64);
    m.setSnippets(std::move(snippets));

    // Keys as the listener delivers them: ASCII, accented, emoji, a newline; some match.
    const QString keys[] = {u"h"_qs,  u"é"_qs, u" "_qs, u";"_qs,        u"s"_qs,       u"4"_qs, u"2"_qs,
                            u"\n"_qs, u";"_qs, u"👍"_qs, u"👍🏽"_qs, u"e\u0301"_qs, u"ab"_qs};
    m.recordString(u"warm up the ring ");
    long matches = 0;
    {
        test::AllocationCount counter;
        for (int round = 0; round < 200; ++round) {
            for (const QString& key : keys) {
                m.recordString(key);
                if (const auto match = m.match())
                    ++matches;
            }
            m.recordBackspace();
        }
        EXPECT_EQ(counter.count(), 0);
    }
    EXPECT_GT(matches, 0);
}
