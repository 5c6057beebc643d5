/*
 * Turns one typed line into a currency, time-zone or arithmetic result by trying the three
 * readings in turn, where an empty optional from one passes the text on to the next. Regular
 * expressions recognise the shape of a currency or time question, and small helpers then turn the
 * captured pieces into amounts, codes, zones and clock times. Arithmetic goes to MathParser, and
 * its value is worded by formatNumber. The state that changes after construction is the rate
 * table: a conversion takes one shared snapshot of it, so an update in the middle cannot mix old
 * and new rates.
 */
#include "core/Engines/MathCurrencyEngine.hpp"

#include "core/Engines/DecimalText.hpp"
#include "core/Engines/MathParser.hpp"
#include "core/Engines/TimeZoneTable.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <QRegularExpression>
#include <cmath>

namespace qm {

namespace {

// With Unicode properties on, \d also matches digits outside ASCII, so a match does not prove that
// a number can be read; the code that converts the captures still has to check them.
constexpr auto patternOptions =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

// Compiled once; matching a const expression is safe from any thread.
struct Patterns {
    // The word boundaries make a name count only when it stands alone: "pi" matches, "pizza" and
    // "2pi" do not.
    QRegularExpression mathWord{QStringLiteral(R"(\b(sqrt|abs|sin|cos|tan|log|ln|round|floor|ceil|min|max|pi|e)\b)"),
                                patternOptions};
    // The amount is matched loosely as any run of digits, points and commas; parseCurrencyAmount
    // decides whether it is a number. Spaces are optional, so "100usd->eur" matches too.
    QRegularExpression currencyCode{
        QStringLiteral(R"(^([+-]?[\d.,]+)\s*([A-Za-z]{3})\s*(?:to|in|->|=>|=)\s*([A-Za-z]{3})$)"), patternOptions};
    QRegularExpression currencySymbol{QStringLiteral(u"^([$€£¥])\\s*([\\d.,]+)\\s*(?:to|in|->|=>|=)\\s*([A-Za-z]{3})$"),
                                      patternOptions};
    // Groups are hour, minute, AM/PM, source and target; minute and AM/PM may be absent. The
    // source is matched lazily, so it ends at the first separator that lets the rest match. A
    // place has 2 to 26 characters.
    QRegularExpression timeBetween{
        QStringLiteral(R"(^(\d{1,2})(?::(\d{2}))?\s*(AM|PM)?\s+([A-Za-z][A-Za-z\s/_+-]{1,25}?))"
                       R"(\s+(?:to|in|->)\s+([A-Za-z][A-Za-z\s/_+-]{1,25})$)"),
        patternOptions};
    QRegularExpression placeTime{QStringLiteral(R"(^([A-Za-z][A-Za-z\s/_+-]{1,25}?)\s+time$)"), patternOptions};
    QRegularExpression timeInPlace{QStringLiteral(R"(^time\s+in\s+([A-Za-z][A-Za-z\s/_+-]{1,25})$)"), patternOptions};

    Patterns()
    {
        for (QRegularExpression* re :
             {&mathWord, &currencyCode, &currencySymbol, &timeBetween, &placeTime, &timeInPlace}) {
            // Compiles the pattern now, while the single instance is being built, instead of at
            // its first match. A pattern added above belongs in this list as well.
            re->optimize();
        }
    }
};

const Patterns& patterns()
{
    // The language runs this initialisation once even when several threads arrive together.
    static const Patterns instance;
    return instance;
}

// Codes are brought to upper case because the rate table is searched by exact key. "rmb" becomes
// CNY, which is also the code the result then carries.
QString currencyCode(QStringView typed)
{
    QString code = typed.toString().toUpper();
    if (code == u"RMB") {
        code = QStringLiteral("CNY");
    }
    return code;
}

// ASCII digits only; none for anything else.
std::optional<int> asciiInteger(QStringView text)
{
    // Nine digits give at most 999999999, which fits an int, so the loop below cannot overflow.
    if (text.isEmpty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString twoDigitTime(int hour, int minute) { return QString::asprintf("%02d:%02d", hour, minute); }

// The wall-clock date and time of `moment` in `zone`.
QDateTime wallClock(const QDateTime& moment, const QTimeZone& zone)
{
    // Shifts the moment by the zone's offset and labels it UTC, so that date() and time() read as
    // the zone's clocks do: 12:00 UTC at an offset of +9 hours gives 21:00. The value is for
    // reading those fields and is no longer the real instant.
    const qint64 ms = moment.toMSecsSinceEpoch() + qint64(zone.offsetFromUtc(moment)) * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The moment at which `zone`'s clocks show date, hour:minute. A time that the clocks
// skip (spring forward) is read with the offset in force before the jump, so it lands
// as far after the jump as it was typed after it.
QDateTime momentInZone(QDate date, int hour, int minute, const QTimeZone& zone)
{
    QDateTime moment(date, QTime(hour, minute), zone);
    if (moment.isValid()) {
        return moment;
    }
    // The typed time is first taken as if it were UTC, then corrected by the offset of one day
    // (86,400,000 ms) earlier. With clocks going from -5 to -4 hours at 02:00, a typed 02:30
    // becomes 07:30 UTC, which the zone shows as 03:30.
    const qint64 wallMs = QDateTime(date, QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
    const QDateTime dayBefore = QDateTime::fromMSecsSinceEpoch(wallMs - 86'400'000, Qt::UTC);
    return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(zone.offsetFromUtc(dayBefore)) * 1000, Qt::UTC);
}

QString weekdayAbbreviation(QDate date)
{
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const int day = date.dayOfWeek();
    // An invalid date has day 0 and gives an empty text.
    return day >= 1 && day <= 7 ? QString::fromLatin1(names[day - 1]) : QString();
}

// A cheap test for one character that suggests arithmetic; whether the text really is an
// expression is left to the parser.
bool hasOperatorCharacter(QStringView text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'%':
        case u'^':
        case u'(':
        case u')':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

// An empty clock is replaced here, so the time methods call it unchecked. They do so without
// holding the lock, so a supplied clock must bear calls from several threads at once.
MathCurrencyEngine::MathCurrencyEngine(CurrencyCache currencyCache, Clock dateProvider)
    : rates_(std::make_shared<const Rates>(Rates{std::move(currencyCache), {}}))
    , dateProvider_(dateProvider ? std::move(dateProvider) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{ }

void MathCurrencyEngine::updateRates(const CurrencyCache& cache, QSet<QString> liveCurrencies)
{
    // The new table is built before the lock is taken, which keeps the lock short. Readers that
    // already hold the old table finish with it, and it is freed when the last of them lets go.
    auto replacement = std::make_shared<const Rates>(Rates{cache, std::move(liveCurrencies)});
    const std::lock_guard guard(lock_);
    rates_ = std::move(replacement);
}

CurrencyCache MathCurrencyEngine::currentCurrencyCache() const { return rates()->cache; }

// Only the pointer is copied under the lock; the table behind it is const and is read without one.
// Call this once per calculation, since two calls may return different tables.
std::shared_ptr<const MathCurrencyEngine::Rates> MathCurrencyEngine::rates() const
{
    const std::lock_guard guard(lock_);
    return rates_;
}

std::optional<MathCurrencyResult> MathCurrencyEngine::evaluate(QStringView query) const
{
    const QStringView text = UnicodeText::trimmed(query);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The specific forms go first because "->" and a place name with "/" contain operator
    // characters and would pass the arithmetic filter.
    if (auto result = evaluateCurrency(text)) {
        return result;
    }
    if (auto result = evaluateTimezone(text)) {
        return result;
    }
    return evaluateMath(text, true);
}

std::optional<MathCurrencyResult> MathCurrencyEngine::evaluateMath(QStringView query,
                                                                   bool requireOperatorOrFunction) const
{
    const QStringView text = UnicodeText::trimmed(query);
    if (text.isEmpty() || UnicodeText::exceedsGraphemes(text, maxMathQueryLength)) {
        return std::nullopt;
    }
    // Keeps a bare number such as "42" or an ordinary word from being answered as arithmetic when
    // the caller asks for this filter.
    if (requireOperatorOrFunction && !hasOperatorCharacter(text) && !patterns().mathWord.match(text).hasMatch()) {
        return std::nullopt;
    }
    QString expression = text.toString();
    const MathParseResult parsed = MathParser::evaluate(expression);
    const double* value = std::get_if<double>(&parsed);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return MathCurrencyResult{MathCurrencyResult::Math{std::move(expression), *value, formatNumber(*value)}};
}

QString MathCurrencyEngine::formatNumber(double value)
{
    // Also catches negative zero, which would otherwise keep its sign.
    if (value == 0) {
        return QStringLiteral("0");
    }
    if (!std::isfinite(value)) {
        return DecimalText::shortest(value);
    }
    const double magnitude = std::fabs(value);
    // Eight decimals would leave too few digits here: 1.234E-7 would shrink to 0.00000012.
    if (magnitude < 1e-6) {
        return DecimalText::scientific(value, 8);
    }
    if (magnitude < 1e15) {
        const double nearest = std::round(value);
        // Hides rounding noise, so 2.9999999999999996 shows as 3. The bound of 1e15 keeps the cast
        // within qint64, and values this close to 0 have already left through the branch above.
        if (std::fabs(value - nearest) <= 1e-10) {
            return QString::number(static_cast<qint64>(nearest));
        }
    }
    // Plain digits also for huge values: the shortest ones that read back, then zeros, so
    // no digit is shown that the double does not hold.
    return DecimalText::fixed(value, 8);
}

std::optional<MathCurrencyResult> MathCurrencyEngine::evaluateCurrency(QStringView query) const
{
    const QStringView text = UnicodeText::trimmed(query);
    if (UnicodeText::exceedsGraphemes(text, maxCurrencyQueryLength)) {
        return std::nullopt;
    }
    const QRegularExpressionMatch code = patterns().currencyCode.match(text);
    if (code.hasMatch()) {
        if (const auto amount = parseCurrencyAmount(code.capturedView(1))) {
            // A recognised code form is answered here or not at all.
            return convertCurrency(*amount, currencyCode(code.capturedView(2)), currencyCode(code.capturedView(3)));
        }
    }
    // Here the symbol comes first, so the groups are symbol, amount and target code.
    const QRegularExpressionMatch symbol = patterns().currencySymbol.match(text);
    if (!symbol.hasMatch()) {
        return std::nullopt;
    }
    const QString to = currencyCode(symbol.capturedView(3));
    const auto amount = parseCurrencyAmount(symbol.capturedView(2));
    const auto from = symbolToCurrencyCode(symbol.capturedView(1));
    if (!amount || !from) {
        return std::nullopt;
    }
    return convertCurrency(*amount, *from, to);
}

// Rewrites the typed amount into an optional sign, digits and at most a point as decimal mark,
// then lets DecimalText read it. The separators present, and how many there are, decide what each
// one means.
std::optional<double> MathCurrencyEngine::parseCurrencyAmount(QStringView typed)
{
    QStringView text = UnicodeText::trimmed(typed);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QString normalized;
    if (text.front() == u'+' || text.front() == u'-') {
        normalized += text.front();
        text = text.sliced(1);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = UnicodeText::codePointAt(text, i);
        if (c != u'.' && c != u',' && !UnicodeText::isNumeric(c)) {
            return std::nullopt;
        }
        // A code point above 0xFFFF takes two UTF-16 units.
        i += c > 0xFFFF ? 2 : 1;
    }
    const bool hasComma = text.contains(u',');
    const bool hasPoint = text.contains(u'.');
    // Pieces after the first must be groups of three.
    const auto joinGroups = [&normalized](const QList<QStringView>& pieces) {
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (pieces[i].isEmpty() || (i > 0 && pieces[i].size() != 3)) {
                return false;
            }
            normalized += pieces[i];
        }
        return true;
    };
    if (hasComma && hasPoint) {
        // Whichever separator comes last is the decimal mark.
        if (text.lastIndexOf(u',') < text.lastIndexOf(u'.')) {
            // "1,234.56" becomes 1234.56, and in the other branch "1.234,56" becomes the same.
            normalized += text.toString().remove(u',');
        } else {
            normalized += text.toString().remove(u'.').replace(u',', u'.');
        }
    } else if (hasComma) {
        const QList<QStringView> pieces = text.split(u',', Qt::KeepEmptyParts);
        if (pieces.size() == 2) {
            if (pieces[0].isEmpty() || pieces[1].isEmpty()) {
                return std::nullopt;
            }
            // A single comma is ambiguous. It separates thousands only before exactly three digits
            // and after one to three digits other than a lone 0: "1,234" is 1234, while "1,5" is
            // 1.5, "0,125" is 0.125 and "1234,567" is 1234.567.
            const bool decimalMark = pieces[1].size() != 3 || pieces[0] == u"0" || pieces[0].size() > 3;
            normalized += pieces[0];
            if (decimalMark) {
                normalized += u'.';
            }
            normalized += pieces[1];
        } else if (!joinGroups(pieces)) {
            return std::nullopt;
        }
    } else if (hasPoint) {
        const QList<QStringView> pieces = text.split(u'.', Qt::KeepEmptyParts);
        // A single point is a decimal mark even before three digits, unlike a comma: "1.234" stays
        // 1.234, while "1.234.567" is 1234567.
        if (pieces.size() == 2) {
            normalized += text;
        } else if (!joinGroups(pieces)) {
            return std::nullopt;
        }
    } else {
        normalized += text;
    }
    const std::optional<double> value = DecimalText::parse(normalized);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

// Covers the same symbols as the currencySymbol pattern; a new symbol has to be added in both
// places.
std::optional<QString> MathCurrencyEngine::symbolToCurrencyCode(QStringView symbol)
{
    if (symbol == u"$") {
        return QStringLiteral("USD");
    }
    if (symbol == u"€") {
        return QStringLiteral("EUR");
    }
    if (symbol == u"£") {
        return QStringLiteral("GBP");
    }
    if (symbol == u"¥") {
        return QStringLiteral("JPY");
    }
    return std::nullopt;
}

std::optional<MathCurrencyResult> MathCurrencyEngine::convertCurrency(double amount, const QString& from,
                                                                      const QString& to) const
{
    // Held to the end, so that the two rates and the live flag come from the same table.
    const std::shared_ptr<const Rates> snapshot = rates();
    const QMap<QString, double>& table = snapshot->cache.rates;
    if (!std::isfinite(amount) || table.isEmpty()) {
        return std::nullopt;
    }
    const auto fromRate = table.constFind(from);
    const auto toRate = table.constFind(to);
    if (fromRate == table.cend() || toRate == table.cend()) {
        return std::nullopt;
    }
    const double rateFrom = fromRate.value();
    const double rateTo = toRate.value();
    // A zero rate would divide by zero, and the negated comparisons refuse negative rates too.
    if (!std::isfinite(rateFrom) || !std::isfinite(rateTo) || !(rateFrom > 0) || !(rateTo > 0)) {
        return std::nullopt;
    }
    // Rates count units per one unit of a common base, so dividing reaches the base and
    // multiplying leaves it. With rates of 0.5 and 100, an amount of 50 becomes 100 and then
    // 10000.
    const double converted = amount / rateFrom * rateTo;
    if (!std::isfinite(converted)) {
        return std::nullopt;
    }
    // Only the text is rounded to two decimals; the result also carries the unrounded value.
    QString formatted = DecimalText::printfFixed(converted, 2) + u' ' + to;
    const bool isLive = snapshot->liveCurrencies.contains(from) && snapshot->liveCurrencies.contains(to);
    return MathCurrencyResult{MathCurrencyResult::Currency{amount, from, to, converted, std::move(formatted), isLive}};
}

std::optional<MathCurrencyResult> MathCurrencyEngine::evaluateTimezone(QStringView query) const
{
    const QStringView text = UnicodeText::trimmed(query);
    // An empty result alone cannot tell "not this form" from "this form, but with no answer"; the
    // flag marks the second case and ends the search.
    bool stop = false;
    if (auto result = timeBetweenPlaces(text, stop)) {
        return result;
    }
    if (stop) {
        return std::nullopt;
    }
    const QRegularExpressionMatch placeTime = patterns().placeTime.match(text);
    if (placeTime.hasMatch()) {
        return timeAtPlace(placeTime.capturedView(1));
    }
    const QRegularExpressionMatch timeIn = patterns().timeInPlace.match(text);
    if (timeIn.hasMatch()) {
        return timeAtPlace(timeIn.capturedView(1));
    }
    return std::nullopt;
}

std::optional<MathCurrencyResult> MathCurrencyEngine::timeBetweenPlaces(QStringView text, bool& stop) const
{
    const QRegularExpressionMatch match = patterns().timeBetween.match(text);
    if (!match.hasMatch() || !match.hasCaptured(1) || !match.hasCaptured(4) || !match.hasCaptured(5)) {
        return std::nullopt;
    }
    // Digits that are not ASCII become -1, which the range check below turns away.
    int hour = asciiInteger(match.capturedView(1)).value_or(-1);
    const int minute = match.hasCaptured(2) ? asciiInteger(match.capturedView(2)).value_or(0) : 0;
    const QString meridiem = match.hasCaptured(3) ? match.capturedView(3).toString().toUpper() : QString();
    const QStringView source = UnicodeText::trimmedSpaces(match.capturedView(4));
    const QStringView target = UnicodeText::trimmedSpaces(match.capturedView(5));

    const auto sourceZone = resolveTimeZone(source);
    if (!sourceZone) {
        return std::nullopt;
    }
    const auto targetZone = resolveTimeZone(target);
    if (!targetZone) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    if (!meridiem.isEmpty()) {
        // "13 pm" is no time at all, not a question for the other forms.
        if (hour < 1 || hour > 12) {
            stop = true;
            return std::nullopt;
        }
        if (meridiem == u"AM") {
            // 12 AM is hour 0 and 12 PM stays 12; other PM hours gain 12, so 9 PM is 21.
            hour = hour == 12 ? 0 : hour;
        } else {
            hour = hour == 12 ? 12 : hour + 12;
        }
    }
    // The day is the one now showing at the source place, since the offsets of both zones can
    // depend on the date.
    const QDate today = wallClock(dateProvider_(), *sourceZone).date();
    const QDateTime moment = momentInZone(today, hour, minute, *sourceZone);
    if (!moment.isValid()) {
        return std::nullopt;
    }
    const QTime shown = wallClock(moment, *targetZone).time();
    const QString converted = twoDigitTime(shown.hour(), shown.minute());
    // The source is shown in upper case and the target as typed. In winter "9:30 pm london to
    // tokyo" gives "21:30 LONDON = 06:30 tokyo"; the change of day is not shown.
    QString summary = twoDigitTime(hour, minute) + u' ' + source.toString().toUpper() + QLatin1String(" = ") + converted
        + u' ' + target.toString();
    return MathCurrencyResult{
        MathCurrencyResult::Timezone{std::move(summary), converted, QString::fromLatin1(targetZone->id())}};
}

std::optional<MathCurrencyResult> MathCurrencyEngine::timeAtPlace(QStringView typedPlace) const
{
    const QStringView place = UnicodeText::trimmedSpaces(typedPlace);
    const auto zone = resolveTimeZone(place);
    if (!zone) {
        return std::nullopt;
    }
    // The clock is read once, so the time and the weekday belong to the same moment even around
    // midnight.
    const QDateTime now = wallClock(dateProvider_(), *zone);
    const QString time = twoDigitTime(now.time().hour(), now.time().minute());
    QString summary =
        place.toString() + QLatin1String(": ") + time + QLatin1String(" (") + weekdayAbbreviation(now.date()) + u')';
    return MathCurrencyResult{MathCurrencyResult::Timezone{std::move(summary), time, QString::fromLatin1(zone->id())}};
}

std::optional<QTimeZone> MathCurrencyEngine::resolveTimeZone(QStringView place)
{
    return TimeZoneTable::shared().resolve(place);
}

} // namespace qm
