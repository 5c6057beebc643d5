/*
 * Parsing and formatting of ISO dates are tested as inverses at the edges of years 0001 to 9999,
 * then compared with Qt's calendar, first over instants spread across that span, then over day and
 * month numbers.
 */
#include "core/Storage/IsoDate.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(IsoDate, OffsetsThatLeaveTheWritableYearsAreRefused)
{
    // Each would be written back as a text that cannot be read again.
    for (const char16_t* text : {u"9999-12-31T23:59:59-01:00", u"0001-01-01T00:00:00+01:00"})
        EXPECT_FALSE(IsoDate::parse(text)) << QString::fromUtf16(text).toStdString();

    // Just inside the ends: 22:59:59-01:00 is 23:59:59Z on the last day, and 01:00:00+01:00 is
    // midnight UTC on the first.
    for (const char16_t* text : {u"9999-12-31T22:59:59-01:00", u"0001-01-01T01:00:00+01:00", u"0001-01-01T00:00:00Z",
                                 u"9999-12-31T23:59:59Z"}) {
        const auto date = IsoDate::parse(text);
        ASSERT_TRUE(date) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(IsoDate::parse(IsoDate::format(*date)), date);
    }
}

// The calendar arithmetic agrees with Qt's over the writable years, before 1970 too, and
// the same text reads alike whether it comes as UTF-16 or as UTF-8.
TEST(IsoDate, AgreesWithQtsCalendar)
{
    constexpr qint64 kFirst = -62135596800000; // 0001-01-01T00:00:00Z
    constexpr qint64 kLast = 253402300799999;  // 9999-12-31T23:59:59.999Z
    // The odd hour and 123 ms in the step shift the time of day and the milliseconds from sample
    // to sample.
    for (qint64 ms = kFirst; ms <= kLast; ms += 797 * 86400000LL + 3600123) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        const QString expected = when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
        ASSERT_EQ(IsoDate::format(when), expected) << ms;
        ASSERT_EQ(IsoDate::formatUtf8(when), expected.toStdString()) << ms;
        // Integer division alone rounds towards zero: -1500 ms would give -1, while taking off the
        // remainder of 500 first gives -2000 / 1000 = -2.
        const qint64 wholeSeconds = (ms - ((ms % 1000) + 1000) % 1000) / 1000; // rounded down, as written
        const QDateTime whole = QDateTime::fromSecsSinceEpoch(wholeSeconds, Qt::UTC);
        ASSERT_EQ(IsoDate::parse(expected), whole) << ms;
        ASSERT_EQ(IsoDate::parse(expected.toStdString()), whole) << ms;
    }
    // 1600 and 2000 are leap years, 100 and 1900 are not.
    for (const int year : {1, 4, 100, 1600, 1900, 2000, 2023, 2024, 9999}) {
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 32; ++day) {
                const QString text = QStringLiteral("%1-%2-%3T12:00:00Z")
                                         .arg(year, 4, 10, QLatin1Char('0'))
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(day, 2, 10, QLatin1Char('0'));
                EXPECT_EQ(IsoDate::parse(text).has_value(), QDate(year, month, day).isValid()) << text.toStdString();
            }
        }
    }
    EXPECT_FALSE(IsoDate::parse(u"0000-01-01T00:00:00Z"));
    // The two bytes of é replace the last digit and the Z, so the length is still the 20 bytes of
    // a valid text.
    EXPECT_FALSE(IsoDate::parse(std::string_view("2026-01-31T08:05:0\xC3\xA9")));
}
