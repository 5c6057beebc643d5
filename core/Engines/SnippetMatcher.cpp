/*
 * Recording turns keystrokes into slots of a ring, one user-perceived character in form C per
 * slot. Matching reads that ring backwards through the trigger index and keeps a trigger only if a
 * boundary stands before it. Recording, matching and swapping in a new list hold m_lock; the
 * helpers ending in Locked, and fromNewest and atBoundary, leave the locking to their caller.
 * Expansion needs no lock, since it reads only the constant locale and providers.
 */
#include "core/Engines/SnippetMatcher.hpp"

#include "core/Engines/NfcText.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <unicode/uchar.h>
#include <utility>

namespace qm {
namespace {

// Room reserved in every slot, so ordinary characters (emoji sequences included) are
// stored without allocating.
constexpr std::size_t slotReserve = 16;

constexpr QLatin1StringView dateToken("{{date}}");
constexpr QLatin1StringView timeToken("{{time}}");

char32_t firstCodePoint(const std::u16string& character)
{
    // A surrogate pair is joined into one code point; an unpaired surrogate comes back as it is.
    // Marks after the first code point play no part in the boundary test.
    const char16_t first = character[0];
    if (QChar::isHighSurrogate(first) && character.size() > 1 && QChar::isLowSurrogate(character[1]))
        return QChar::surrogateToUcs4(first, character[1]);
    return first;
}

bool isWhiteSpace(char32_t c)
{
    // White_Space covers the line breaks U+000A...U+000D, U+0085, U+2028 and U+2029.
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool isLetterOrNumber(char32_t c)
{
    const auto cp = static_cast<UChar32>(c);
    // The numeric type also covers characters that are not decimal digits, such as "½".
    return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || u_getIntPropertyValue(cp, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isSingle(const std::u16string& character, char16_t unit) { return character.size() == 1 && character[0] == unit; }

} // namespace

SnippetMatcher::SnippetMatcher(int capacity, QLocale locale, DateProvider dateProvider,
                               ClipboardProvider clipboardProvider)
    : m_capacity(std::max(capacity, minimumCapacity))
    , m_locale(std::move(locale))
    , m_dateProvider(std::move(dateProvider))
    , m_clipboardProvider(std::move(clipboardProvider))
    , m_ring(static_cast<std::size_t>(m_capacity))
    , m_path(static_cast<std::size_t>(m_capacity))
{
    for (std::u16string& slot : m_ring)
        slot.reserve(slotReserve);
}

void SnippetMatcher::appendLocked(QStringView character)
{
    // m_head is the next slot to write. Once the ring is full that slot holds the oldest
    // character, which is overwritten while m_count stays at the capacity.
    storeLocked(m_ring[static_cast<std::size_t>(m_head)], character);
    m_head = (m_head + 1) % m_capacity;
    if (m_count < m_capacity)
        ++m_count;
}

void SnippetMatcher::storeLocked(std::u16string& slot, QStringView character)
{
    const auto* units = reinterpret_cast<const char16_t*>(character.utf16());
    if (nfc::isNormalized(character)) {
        slot.assign(units, static_cast<std::size_t>(character.size()));
    } else {
        // Text not yet in form C is normalised on the stack first; only when that yields no length
        // does the path through a QString, which may allocate, take over.
        std::array<char16_t, 64> buffer;
        const qsizetype length = nfc::normalizeInto(character, buffer.data(), buffer.size());
        if (length > 0) {
            slot.assign(buffer.data(), static_cast<std::size_t>(length));
        } else {
            const QString form = nfc::normalized(character);
            slot.assign(reinterpret_cast<const char16_t*>(form.utf16()), static_cast<std::size_t>(form.size()));
        }
    }
}

void SnippetMatcher::recordCharacter(QStringView character)
{
    if (character.isEmpty())
        return;
    std::lock_guard guard(m_lock);
    appendLocked(character);
}

void SnippetMatcher::recordString(QStringView text)
{
    if (text.isEmpty())
        return;
    std::lock_guard guard(m_lock);
    m_scanner.forEach(text, [this](QStringView character) { appendLocked(character); });
}

void SnippetMatcher::recordTypedText(QStringView text)
{
    if (text.isEmpty())
        return;
    std::lock_guard guard(m_lock);
    // ASCII never continues a character; anything else may.
    if (m_count > 0 && text.front().unicode() >= 0x80) {
        // Adding the capacity avoids a negative remainder: with m_head 0 and capacity 8 the newest
        // slot is 7.
        std::u16string& newest = m_ring[static_cast<std::size_t>((m_head - 1 + m_capacity) % m_capacity)];
        std::array<char16_t, 96> joined;
        const auto slotLength = static_cast<qsizetype>(newest.size());
        // If slot and text together exceed 96 units no joining is tried, and the text is recorded
        // as characters of its own.
        if (slotLength + text.size() <= static_cast<qsizetype>(joined.size())) {
            std::copy(newest.begin(), newest.end(), joined.begin());
            std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), joined.begin() + slotLength);
            const QStringView both(joined.data(), slotLength + text.size());
            qsizetype firstEnd = -1;
            m_scanner.forEach(both, [&firstEnd](QStringView character) {
                if (firstEnd < 0)
                    firstEnd = character.size();
            });
            // The first character of the joined text reaches past the old slot, so the new text
            // continues it. With "e" in the slot and U+0301 typed, firstEnd is 2 and slotLength 1:
            // the slot becomes "é" and one unit is cut from the text, leaving nothing to append.
            if (firstEnd > slotLength) {
                storeLocked(newest, both.first(firstEnd));
                text = text.sliced(firstEnd - slotLength);
            }
        }
    }
    m_scanner.forEach(text, [this](QStringView character) { appendLocked(character); });
}

void SnippetMatcher::recordBackspace()
{
    std::lock_guard guard(m_lock);
    if (m_count == 0)
        return;
    // Stepping m_head back makes the freed slot the next one to be written, so the following
    // character takes the place of the deleted one.
    m_head = (m_head - 1 + m_capacity) % m_capacity;
    m_ring[static_cast<std::size_t>(m_head)].clear();
    --m_count;
}

void SnippetMatcher::clearBuffer()
{
    std::lock_guard guard(m_lock);
    for (std::u16string& slot : m_ring)
        slot.clear();
    m_head = 0;
    m_count = 0;
}

QString SnippetMatcher::bufferSnapshot() const
{
    std::lock_guard guard(m_lock);
    QString text;
    for (int back = m_count - 1; back >= 0; --back) {
        const std::u16string& slot = fromNewest(back);
        text.append(QStringView(slot.data(), static_cast<qsizetype>(slot.size())));
    }
    return text;
}

void SnippetMatcher::setSnippets(QList<TextSnippet> snippets)
{
    // m_buildLock is taken before m_lock and covers m_spare and m_buildScanner, so the slow
    // rebuild does not hold up typing.
    std::lock_guard building(m_buildLock);
    m_spare.rebuild(snippets, m_buildScanner);
    std::lock_guard guard(m_lock);
    // List and index change under one hold of m_lock because the index refers to snippets by
    // position. The old list leaves with the parameter, after both locks are released.
    m_snippets.swap(snippets);
    std::swap(m_index, m_spare);
}

const std::u16string& SnippetMatcher::fromNewest(int back) const
{
    // The added multiple of the capacity keeps the dividend from going negative: with m_head 2,
    // capacity 8 and back 3, 14 % 8 gives slot 6. `back` must be below m_count to reach a recorded
    // character.
    return m_ring[static_cast<std::size_t>((m_head - 1 - back + 2 * m_capacity) % m_capacity)];
}

// The trigger occupies the newest `triggerLength` characters.
bool SnippetMatcher::atBoundary(int triggerLength) const
{
    // Nothing older is held, so the trigger counts as starting the text; this also keeps the next
    // lookup within the recorded characters.
    if (triggerLength == m_count)
        return true;
    // Counting from 0, index triggerLength is the character before the trigger and triggerLength -
    // 1 the trigger's own first one. So "btw" fires after "(" or a space, but not after "x" or
    // ".".
    const std::u16string& previous = fromNewest(triggerLength);
    const char32_t c = firstCodePoint(previous);
    if (isWhiteSpace(c))
        return true;
    if (isLetterOrNumber(c) || isSingle(previous, u'_') || isSingle(previous, u'/') || isSingle(previous, u'.'))
        return false;
    // ";;date" must not fire ";date".
    return previous != fromNewest(triggerLength - 1);
}

std::optional<SnippetMatch> SnippetMatcher::match() const
{
    SnippetMatch found;
    {
        std::lock_guard guard(m_lock);
        if (m_count == 0)
            return std::nullopt;

        // Walk back from the newest character; every trigger met on the way ends the text.
        std::size_t steps = 0;
        std::uint32_t node = SnippetTriggerIndex::root;
        // No trigger is longer than maximumDepth, and characters beyond m_count are not there to
        // read. This bound also keeps the steps, at most one per depth, inside m_path.
        const int deepest = std::min(m_count, m_index.maximumDepth());
        for (int depth = 1; depth <= deepest; ++depth) {
            const std::u16string& character = fromNewest(depth - 1);
            node = m_index.child(node, QStringView(character.data(), static_cast<qsizetype>(character.size())));
            if (node == SnippetTriggerIndex::none)
                break;
            if (m_index.snippetAt(node) != SnippetTriggerIndex::none)
                m_path[steps++] = {node, depth};
        }

        // Longest first.
        std::uint32_t winner = SnippetTriggerIndex::none;
        // A longer trigger that fails the boundary test gives way to a shorter one. With triggers
        // "a-b" and "b" and "xa-b" typed, "a-b" fails because of the "x", then "b" wins because
        // "-" stands before it.
        while (steps > 0 && winner == SnippetTriggerIndex::none) {
            const Step& step = m_path[--steps];
            if (atBoundary(step.depth))
                winner = m_index.snippetAt(step.node);
        }
        if (winner == SnippetTriggerIndex::none)
            return std::nullopt;

        const SnippetTriggerIndex::TriggerLength length = m_index.lengthOf(winner);
        // The snippet is copied while the lock is held, as setSnippets may replace the list as
        // soon as it is released.
        found.snippet = m_snippets.at(winner);
        found.backspaceCount = length.characters;
        found.utf16BackspaceCount = length.utf16;
    }
    // The providers run outside the lock.
    found.expandedText = expandTokens(found.snippet.expansion);
    return found;
}

QString SnippetMatcher::expandTokens(const QString& text) const
{
    if (!text.contains(dateToken) && !text.contains(timeToken) && !text.contains(clipboardToken))
        return text;
    QString result;
    result.reserve(text.size());
    // The largest qsizetype stands for no limit, so the same routine serves the full text and the
    // preview.
    appendExpanded(result, text, std::numeric_limits<qsizetype>::max());
    return result;
}

QString SnippetMatcher::expandTokensHead(QStringView text, qsizetype length) const
{
    QString head;
    appendExpanded(head, text, length);
    // A date or time is appended whole and can overshoot: with length 4, "{{date}}" adds ten
    // units, of which the first four stay.
    head.truncate(length);
    return head;
}

void SnippetMatcher::appendExpanded(QString& out, QStringView text, qsizetype length) const
{
    // One pass from the left: a date or time holds no brace, so it never joins its
    // neighbours into a token, and tokens inside the clipboard text stay as they are. One
    // moment and one clipboard text serve every token, asked for only when one is there.
    std::optional<QDateTime> now;
    const auto moment = [&] {
        if (!now)
            now = (m_dateProvider ? m_dateProvider() : QDateTime::currentDateTime()).toLocalTime();
        return *now;
    };
    std::optional<QString> clip;
    const auto clipboard = [&]() -> const QString& {
        if (!clip)
            clip = m_clipboardProvider ? m_clipboardProvider().value_or(QString()) : QString();
        return *clip;
    };
    qsizetype at = 0;
    while (at < text.size() && out.size() < length) {
        const qsizetype open = text.indexOf(u"{{", at);
        const qsizetype plainEnd = open < 0 ? text.size() : open;
        // Plain text up to the next "{{" is copied, cut to the room left. When the limit is
        // reached here the providers are not asked for anything.
        out += text.sliced(at, std::min(plainEnd - at, length - out.size()));
        if (open < 0 || out.size() >= length)
            return;
        const QStringView rest = text.sliced(open);
        if (rest.startsWith(dateToken)) {
            out += m_locale.toString(moment(), u"yyyy-MM-dd");
            at = open + dateToken.size();
        } else if (rest.startsWith(timeToken)) {
            out += m_locale.toString(moment(), u"HH:mm");
            at = open + timeToken.size();
        } else if (rest.startsWith(clipboardToken)) {
            const QString& pasted = clipboard();
            // Only the part that fits is copied, so a long clipboard text does not enlarge a short
            // preview. The check above ensures there is still room for at least one unit.
            out += QStringView(pasted).first(std::min(pasted.size(), length - out.size()));
            at = open + clipboardToken.size();
        } else {
            // Advancing by one brace rather than two finds a token behind an extra brace:
            // "{{{date}}" gives "{" followed by the date.
            out += u'{'; // the next brace may open a token
            at = open + 1;
        }
    }
}

} // namespace qm
