/*
 * Resolves typed places, abbreviations and zone identifiers to time zones. The constructor fills
 * hash tables from the static alias lists and copies the platform's identifier list; resolve then
 * reads these members without changing them. It tries the tables first, then the text as an exact
 * identifier, and last a search by identifier ending. An identifier the platform doesn't list must
 * pass a check of its characters and be found as a zone file on disk before a zone is made from
 * it.
 */
#include "core/Engines/TimeZoneTable.hpp"

#include "core/Engines/UnicodeText.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace qm {

namespace {

// Keys go into the hash tables as written, and resolve folds the query's case to match. Keys in
// placeAliases must therefore be lower case and those in abbreviationAliases upper case, or they
// are never found.
struct Alias {
    const char* key;
    const char* identifier;
};

constexpr Alias placeAliases[] = {
    {"utc", "UTC"},
    {"gmt", "GMT"},
    {"pt", "America/Los_Angeles"},
    {"pacific", "America/Los_Angeles"},
    {"san francisco", "America/Los_Angeles"},
    {"los angeles", "America/Los_Angeles"},
    {"seattle", "America/Los_Angeles"},
    {"et", "America/New_York"},
    {"eastern", "America/New_York"},
    {"new york", "America/New_York"},
    {"nyc", "America/New_York"},
    {"chicago", "America/Chicago"},
    {"london", "Europe/London"},
    {"bst", "Europe/London"},
    {"uk", "Europe/London"},
    {"paris", "Europe/Paris"},
    {"cet", "Europe/Paris"},
    {"berlin", "Europe/Berlin"},
    {"zurich", "Europe/Zurich"},
    {"dubai", "Asia/Dubai"},
    {"singapore", "Asia/Singapore"},
    {"sgt", "Asia/Singapore"},
    {"hong kong", "Asia/Hong_Kong"},
    {"hkt", "Asia/Hong_Kong"},
    {"hk", "Asia/Hong_Kong"},
    {"taipei", "Asia/Taipei"},
    {"beijing", "Asia/Shanghai"},
    {"shanghai", "Asia/Shanghai"},
    {"china", "Asia/Shanghai"},
    {"tokyo", "Asia/Tokyo"},
    {"jst", "Asia/Tokyo"},
    {"japan", "Asia/Tokyo"},
    {"seoul", "Asia/Seoul"},
    {"kst", "Asia/Seoul"},
    {"sydney", "Australia/Sydney"},
    {"aest", "Australia/Sydney"},
    {"melbourne", "Australia/Melbourne"},
};

// Seconds are counted east of GMT, so zones in the Americas are negative: "pst" is -8 × 3600 =
// -28800.
struct FixedOffset {
    const char* key;
    int seconds;
};

// No daylight saving: "est" is five hours behind GMT in July too.
constexpr FixedOffset fixedOffsetAliases[] = {
    {"pst", -28800}, {"pdt", -25200}, {"mst", -25200}, {"mdt", -21600},
    {"cst", -21600}, {"cdt", -18000}, {"est", -18000}, {"edt", -14400},
};

// Further common abbreviations (those not above), each to the zone where it is most used.
constexpr Alias abbreviationAliases[] = {
    {"ACDT", "Australia/Adelaide"},
    {"ACST", "Australia/Adelaide"},
    {"ADT", "America/Halifax"},
    {"AEDT", "Australia/Sydney"},
    {"AKDT", "America/Anchorage"},
    {"AKST", "America/Anchorage"},
    {"ART", "America/Argentina/Buenos_Aires"},
    {"AST", "America/Halifax"},
    {"AWST", "Australia/Perth"},
    {"BDT", "Asia/Dhaka"},
    {"BRT", "America/Sao_Paulo"},
    {"CAT", "Africa/Maputo"},
    {"CEST", "Europe/Paris"},
    {"CLT", "America/Santiago"},
    {"COT", "America/Bogota"},
    {"EAT", "Africa/Nairobi"},
    {"EEST", "Europe/Athens"},
    {"EET", "Europe/Athens"},
    {"GST", "Asia/Dubai"},
    {"HST", "Pacific/Honolulu"},
    {"ICT", "Asia/Bangkok"},
    {"IRST", "Asia/Tehran"},
    {"IST", "Asia/Kolkata"},
    {"MSK", "Europe/Moscow"},
    {"MYT", "Asia/Kuala_Lumpur"},
    {"NDT", "America/St_Johns"},
    {"NPT", "Asia/Kathmandu"},
    {"NST", "America/St_Johns"},
    {"NZDT", "Pacific/Auckland"},
    {"NZST", "Pacific/Auckland"},
    {"PET", "America/Lima"},
    {"PHT", "Asia/Manila"},
    {"PKT", "Asia/Karachi"},
    {"SAST", "Africa/Johannesburg"},
    {"WAT", "Africa/Lagos"},
    {"WEST", "Europe/Lisbon"},
    {"WET", "Europe/Lisbon"},
    {"WIB", "Asia/Jakarta"},
};

// Only plain zone names go to the platform's loader: no dots, no leading "/", so a
// typed place can never name a file outside the zone database.
bool plausibleIdentifier(QStringView text)
{
    // Only ASCII gets through the checks below, which also makes the toLatin1() conversion in
    // resolve lossless.
    if (text.isEmpty() || text.size() > 64 || text.startsWith(u'/') || text.endsWith(u'/')) {
        return false;
    }
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'/'
            || u == u'_' || u == u'+' || u == u'-';
        if (!ok) {
            return false;
        }
    }
    return !text.contains(u"//");
}

// Canonical paths drop directories that don't exist, for which Qt returns an empty path, and merge
// those that are links to one another. inZoneDatabase also needs them for its prefix comparison. A
// directory from TZDIR is searched first.
QStringList zoneDirectories()
{
    QStringList dirs;
    const QString fromEnvironment = qEnvironmentVariable("TZDIR");
    for (const QString& dir : {fromEnvironment, QStringLiteral("/usr/share/zoneinfo"),
                               QStringLiteral("/usr/lib/zoneinfo"), QStringLiteral("/usr/share/lib/zoneinfo")}) {
        const QString canonical = dir.isEmpty() ? QString() : QFileInfo(dir).canonicalFilePath();
        if (!canonical.isEmpty() && !dirs.contains(canonical)) {
            dirs.append(canonical);
        }
    }
    return dirs;
}

// The platform also reads unknown names as POSIX rules ("atlantis" would become a
// zone at GMT); only a compiled zone file inside the database counts as a name.
bool inZoneDatabase(QStringView identifier)
{
    // Determined on the first call and kept, so a later change of TZDIR has no effect.
    static const QStringList dirs = zoneDirectories();
    for (const QString& dir : dirs) {
        const QFileInfo info(dir + u'/' + identifier.toString());
        // The file's resolved path must still lie under the directory, so a link that leads
        // elsewhere doesn't count. The added "/" keeps a sibling directory whose name merely
        // begins the same from matching.
        if (!info.isFile() || !info.canonicalFilePath().startsWith(dir + u'/')) {
            continue;
        }
        QFile file(info.canonicalFilePath());
        // Compiled zone files open with these four bytes; a text file kept in the same directory
        // fails here.
        if (file.open(QIODevice::ReadOnly) && file.read(4) == "TZif") {
            return true;
        }
    }
    return false;
}

} // namespace

const TimeZoneTable& TimeZoneTable::shared()
{
    // C++ initialises a local static once even when threads arrive together, so the first callers
    // wait for one finished table.
    static const TimeZoneTable table;
    return table;
}

QTimeZone TimeZoneTable::fixedOffsetZone(int offsetSeconds)
{
    // The sign is written separately, so the hours and minutes come from the absolute value:
    // -12600 seconds are 210 minutes, giving "GMT-0330". Seconds short of a full minute are
    // missing from the name but stay in the offset.
    const int minutes = std::abs(offsetSeconds) / 60;
    const QString name = QString::asprintf("GMT%c%02d%02d", offsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return QTimeZone(name.toLatin1(), offsetSeconds, name, name);
}

TimeZoneTable::TimeZoneTable()
{
    for (const FixedOffset& f : fixedOffsetAliases) {
        fixedOffsets_.insert(QString::fromLatin1(f.key), fixedOffsetZone(f.seconds));
    }
    // Many aliases share a zone, so each identifier is loaded once, and a failed load is
    // remembered too.
    QHash<QByteArray, QTimeZone> loaded;
    const auto load = [&loaded](const char* identifier) {
        const QByteArray id(identifier);
        auto it = loaded.find(id);
        if (it == loaded.end()) {
            it = loaded.insert(id, QTimeZone(id));
        }
        return it.value();
    };
    for (const Alias& a : placeAliases) {
        const QTimeZone zone = load(a.identifier);
        // An alias whose zone the platform lacks is left out, so resolve goes on to its later
        // steps instead of returning an invalid zone.
        if (zone.isValid()) {
            places_.insert(QString::fromLatin1(a.key), zone);
        }
    }
    for (const Alias& a : abbreviationAliases) {
        const QTimeZone zone = load(a.identifier);
        if (zone.isValid()) {
            abbreviations_.insert(QString::fromLatin1(a.key), zone);
        }
    }
    identifiers_ = QTimeZone::availableTimeZoneIds();
    knownIdentifiers_ = QSet<QByteArray>(identifiers_.cbegin(), identifiers_.cend());
    // Entry i here must stay the lower-case form of identifiers_[i]; resolve searches one list and
    // builds the zone from the other.
    lowerIdentifiers_.reserve(identifiers_.size());
    for (const QByteArray& id : identifiers_) {
        lowerIdentifiers_.append(QString::fromLatin1(id).toLower());
    }
}

std::optional<QTimeZone> TimeZoneTable::resolve(QStringView place) const
{
    const QString key = UnicodeText::trimmed(place).toString().toLower();
    // Fixed offsets go first because "EST" and "MST" are zone identifiers as well, and would
    // otherwise depend on the platform's database.
    if (const auto it = fixedOffsets_.constFind(key); it != fixedOffsets_.cend()) {
        return it.value();
    }
    if (const auto it = places_.constFind(key); it != places_.cend()) {
        return it.value();
    }
    if (const auto it = abbreviations_.constFind(place.toString().toUpper()); it != abbreviations_.cend()) {
        return it.value();
    }
    if (plausibleIdentifier(place)) {
        const QByteArray id = place.toLatin1();
        // The set answers for listed identifiers without touching the disk; the file check is for
        // zones that are installed but not listed.
        if (knownIdentifiers_.contains(id) || inZoneDatabase(place)) {
            QTimeZone zone(id);
            if (zone.isValid()) {
                return zone;
            }
        }
    }
    if (key.isEmpty()) {
        return std::nullopt;
    }
    // The leading "/" ties the match to whole parts of the name: "buenos aires" becomes
    // "/buenos_aires" and fits "America/Argentina/Buenos_Aires", while "aires" alone doesn't.
    const QString suffix = u'/' + QString(key).replace(u' ', u'_');
    for (qsizetype i = 0; i < lowerIdentifiers_.size(); ++i) {
        if (lowerIdentifiers_[i].endsWith(suffix)) {
            QTimeZone zone(identifiers_[i]);
            // An identifier that matches but can't be loaded doesn't end the search; a later one
            // may still fit.
            if (zone.isValid()) {
                return zone;
            }
        }
    }
    return std::nullopt;
}

} // namespace qm
