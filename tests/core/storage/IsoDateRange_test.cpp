#include "core/Storage/IsoDate.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(IsoDate, OffsetsThatLeaveTheWritableYearsAreRefused)
{
    // Each would be written back as a text that cannot be read again.
    for (const char16_t* text : {u"9999-12-31T23:59:59-01:00", u"0001-01-01T00:00:00+01:00"})
        EXPECT_FALSE(IsoDate::parse(text)) << QString::fromUtf16(text).toStdString();

    for (const char16_t* text : {u"9999-12-31T22:59:59-01:00", u"0001-01-01T01:00:00+01:00", u"0001-01-01T00:00:00Z",
                                 u"9999-12-31T23:59:59Z"}) {
        const auto date = IsoDate::parse(text);
        ASSERT_TRUE(date) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(IsoDate::parse(IsoDate::format(*date)), date);
    }
}
