/*
 * Writes and reads UTC timestamps of fixed layout by plain integer arithmetic, turning dates into
 * day counts since 1970 and back. Writing splits the instant into days and seconds of the day and
 * fills 20 characters, leaving dates it cannot handle to Qt. Reading accepts one exact layout from
 * UTF-16 or bytes through the same template, checks the ranges, takes off the offset and makes
 * sure the UTC year still has four digits.
 */
#include "core/Storage/IsoDate.hpp"

#include <array>
#include <cstdint>
#include <type_traits>

namespace qm {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms);
// years are astronomical, which for 1…9999 are Qt's.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last.
    year -= month <= 2;
    // Rounds down for negative years too: year -1 gives (-1 - 399) / 400 = -1, not 0, which keeps
    // yearOfEra within 0…399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // March becomes month 0 and February 11; (153 * m + 2) / 5 is the number of days before month
    // m. April is month 1, so its first day is 155 / 5 = 31.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. That date
    // has era 4 and day 135080 in it: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year they were taken from.
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

bool isLeap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(std::int64_t year, unsigned month)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must already be within 1…12, as it indexes the table; parseText tests that first in
    // the same condition.
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

std::int64_t floorDivide(std::int64_t value, std::int64_t by)
{
    // C++ division rounds toward zero, so a remainder on the negative side takes one off: -1 ms by
    // 1000 is second -1, the last of 1969, not second 0.
    return value / by - (value % by != 0 && (value < 0) != (by < 0));
}

// The text of an instant in years 1…9999; nothing outside them.
std::optional<std::array<char, 20>> fastFormat(const QDateTime& when)
{
    if (!when.isValid())
        return std::nullopt;
    const std::int64_t seconds = floorDivide(when.toMSecsSinceEpoch(), 1000);
    const std::int64_t days = floorDivide(seconds, 86400);
    const Civil civil = civilFromDays(days);
    if (civil.year < 1 || civil.year > 9999)
        return std::nullopt;
    // As `days` was rounded down, this lies within 0…86399 before 1970 too: second -1 is day -1
    // and 86399, or 23:59:59.
    const auto ofDay = static_cast<unsigned>(seconds - days * 86400);
    std::array<char, 20> text;
    // Fills from the right, so short values get leading zeros: 3 in width 2 is "03".
    const auto put = [&text](std::size_t at, unsigned value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<unsigned>(civil.year), 4);
    text[4] = '-';
    put(5, civil.month, 2);
    text[7] = '-';
    put(8, civil.day, 2);
    text[10] = 'T';
    put(11, ofDay / 3600, 2);
    text[13] = ':';
    put(14, ofDay / 60 % 60, 2);
    text[16] = ':';
    put(17, ofDay % 60, 2);
    text[19] = 'Z';
    return text;
}

// Both text forms go through here: a character outside ASCII never matches.
template <class Text> class isoDateReader {
public:
    explicit isoDateReader(Text text) : text_(text) { }

    qsizetype size() const { return static_cast<qsizetype>(text_.size()); }
    char16_t at(qsizetype i) const
    {
        if constexpr (std::is_same_v<Text, QStringView>)
            return text_[i].unicode();
        else
            return static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]);
    }
    // A zero `b` means there is no second choice.
    bool is(qsizetype i, char16_t a, char16_t b = 0) const { return at(i) == a || (b && at(i) == b); }

    bool digits(qsizetype from, qsizetype count, int& value) const
    {
        // After a false return `value` holds just the digits before the bad character and must not
        // be used.
        value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    }

private:
    Text text_;
};

template <class Text> std::optional<QDateTime> parseText(Text text)
{
    // at() checks no bounds, so the length test has to come before any read: 20 and 25 cover the
    // highest indexes used, 19 and 24.
    const isoDateReader<Text> in(text);
    // yyyy-MM-ddTHH:mm:ss then Z or ±hh:mm
    if (in.size() != 20 && in.size() != 25)
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!in.digits(0, 4, year) || !in.is(4, u'-') || !in.digits(5, 2, month) || !in.is(7, u'-') || !in.digits(8, 2, day)
        || !in.is(10, u'T', u't') || !in.digits(11, 2, hour) || !in.is(13, u':') || !in.digits(14, 2, minute)
        || !in.is(16, u':') || !in.digits(17, 2, second))
        return std::nullopt;
    int offsetSeconds = 0;
    if (in.size() == 20) {
        if (!in.is(19, u'Z', u'z'))
            return std::nullopt;
    } else {
        int oh, om;
        if (!in.is(19, u'+', u'-') || !in.digits(20, 2, oh) || !in.is(22, u':') || !in.digits(23, 2, om) || oh > 23
            || om > 59)
            return std::nullopt;
        // A positive offset means local time is ahead of UTC, so it is subtracted below:
        // 10:00:00+02:00 gives 7200 seconds and 08:00:00Z.
        offsetSeconds = (oh * 3600 + om * 60) * (in.is(19, u'-') ? -1 : 1);
    }
    // Qt has no year 0.
    if (year < 1 || month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month)
        || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::int64_t seconds =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    // An offset can carry the instant out of years 1…9999; written back in UTC it would
    // no longer be readable and would cost the whole file on the next load.
    const std::int64_t utcYear = civilFromDays(floorDivide(seconds, 86400)).year;
    // 0001-01-01T00:00:00+01:00 falls in year 0 and 9999-12-31T23:30:00-01:00 in year 10000, so
    // both are refused.
    if (utcYear < 1 || utcYear > 9999)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

QString IsoDate::format(const QDateTime& when)
{
    if (const auto text = fastFormat(when))
        return QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size()));
    // Reached for an invalid date or a year outside 1…9999.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::string IsoDate::formatUtf8(const QDateTime& when)
{
    if (const auto text = fastFormat(when))
        return std::string(text->data(), text->size());
    return format(when).toStdString();
}

std::optional<QDateTime> IsoDate::parse(QStringView text) { return parseText(text); }

std::optional<QDateTime> IsoDate::parse(std::string_view text) { return parseText(text); }

QDateTime IsoDate::nowUtc()
{
    // Starts from whole seconds, since the stored text has no place for milliseconds.
    const qint64 secs = QDateTime::currentSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

} // namespace qm
