#include "core/Storage/IsoDate.hpp"

#include <cstdio>

namespace qm {
namespace {

bool digits(QStringView text, qsizetype from, qsizetype count, int& value)
{
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

} // namespace

QString IsoDate::format(const QDateTime& when)
{
    const QDateTime utc = when.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (!utc.isValid() || date.year() < 0 || date.year() > 9999)
        return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    // Hand-formatted: every stored record writes dates, and the general formatter is slow.
    char text[21];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(),
                  time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, 20);
}

std::optional<QDateTime> IsoDate::parse(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ss then Z or ±hh:mm
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || text[4] != u'-' || !digits(text, 5, 2, month) || text[7] != u'-'
        || !digits(text, 8, 2, day) || (text[10] != u'T' && text[10] != u't') || !digits(text, 11, 2, hour)
        || text[13] != u':' || !digits(text, 14, 2, minute) || text[16] != u':' || !digits(text, 17, 2, second))
        return std::nullopt;
    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (text[19] != u'Z' && text[19] != u'z')
            return std::nullopt;
    } else {
        const QChar sign = text[19];
        int oh, om;
        if ((sign != u'+' && sign != u'-') || !digits(text, 20, 2, oh) || text[22] != u':' || !digits(text, 23, 2, om)
            || oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = (oh * 3600 + om * 60) * (sign == u'-' ? -1 : 1);
    }
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    QDateTime local(date, QTime(hour, minute, second), Qt::UTC);
    const QDateTime utc = local.addSecs(-offsetSeconds);
    // An offset can carry the instant out of years 1…9999; written back in UTC it would
    // no longer be readable and would cost the whole file on the next load.
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
}

QDateTime IsoDate::nowUtc()
{
    const qint64 secs = QDateTime::currentSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

} // namespace qm
