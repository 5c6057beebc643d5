/*
 * Indexes the members of one object in a single pass, then answers lookups from that index and the
 * original text. The constructor trusts that the text has been checked, so it tests neither syntax
 * nor the end. Lookups walk the index backwards or sort a copy of it, and both rely on its being
 * in written order so that the last duplicate wins.
 */
#include "core/Storage/JsonObject.hpp"

#include "core/Storage/JsonScanner.hpp"

#include <algorithm>
#include <vector>

namespace qm {

JsonObject::JsonObject(const JsonValue& value) : object_(value)
{
    const std::string_view text = value.text();
    const char* const begin = text.data();
    JsonScanner in(begin + value.offset() + 1, begin + text.size());
    in.skipWhitespace();
    if (in.take('}'))
        return;
    do {
        in.skipWhitespace();
        std::uint32_t name = static_cast<std::uint32_t>(in.position() - begin);
        const char* p = in.position() + 1;
        // The check has proved that a closing quote follows, so the loop needs no bound.
        for (; *p != '"'; ++p) {
            if (*p == '\\') {
                name |= escapedName;
                // Steps over the escaped character, so that the quote in \" does not end the name.
                ++p;
            }
        }
        in.moveTo(p + 1);
        in.skipWhitespace();
        in.take(':');
        in.skipWhitespace();
        // For {"a":1} at offset 0 this stores name 1 and value 5.
        members_.append({name, static_cast<std::uint32_t>(in.position() - begin)});
        in.skipCheckedValue();
        in.skipWhitespace();
    } while (in.take(','));
}

// The view points into the text or into `buffer`, so it holds only until the buffer's next use.
std::string_view JsonObject::nameOf(const Member& member, std::string& buffer) const
{
    const std::string_view text = object_.text();
    const std::size_t start = (member.name & ~escapedName) + 1;
    if (!(member.name & escapedName))
        return text.substr(start, text.find('"', start) - start);
    buffer.clear();
    JsonScanner in(text.data() + start, text.data() + text.size());
    in.string(&buffer);
    return buffer;
}

JsonValue JsonObject::valueOf(const Member& member) const
{
    return JsonValue(object_.text(), member.value, object_.room());
}

std::optional<JsonValue> JsonObject::find(std::string_view name) const
{
    const std::string_view text = object_.text();
    std::string buffer;
    for (auto it = members_.crbegin(); it != members_.crend(); ++it) {
        // A name without escapes is its bytes up to the closing quote.
        const std::size_t start = (it->name & ~escapedName) + 1;
        // The quote test after the match keeps "id" from matching a member "idx".
        const bool same = (it->name & escapedName)
            ? nameOf(*it, buffer) == name
            : text.compare(start, name.size(), name) == 0 && text[start + name.size()] == '"';
        if (same)
            return valueOf(*it);
    }
    return std::nullopt;
}

void JsonObject::forEachMember(const std::function<void(const std::string& name, const JsonValue& value)>& visit) const
{
    // Sorts a copy, because find needs the written order.
    std::vector<Member> sorted(members_.cbegin(), members_.cend());
    std::string left, right;
    // Stable: of the members with one name, the last written stays last.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Member& a, const Member& b) { return nameOf(a, left) < nameOf(b, right); });
    std::string name, buffer;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        name.assign(nameOf(sorted[i], buffer));
        // Skips all but the last of equal names: a:1, b:2, a:3 sorts to a:1, a:3, b:2 and visits a
        // with 3, then b with 2.
        if (i + 1 < sorted.size() && nameOf(sorted[i + 1], buffer) == name)
            continue;
        visit(name, valueOf(sorted[i]));
    }
}

} // namespace qm
