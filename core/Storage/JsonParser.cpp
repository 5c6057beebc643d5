#include "core/Storage/JsonParser.hpp"

#include "core/Storage/JsonScanner.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qm {
namespace {

using Json = nlohmann::json;

class Parser {
public:
    Parser(const char* begin, const char* end) : in_(begin, end) { }

    bool document(Json& root)
    {
        if (!in_.skipByteOrderMark())
            return false;
        Json* slot = &root;
        for (;;) {
            in_.skipWhitespace();
            if (in_.atEnd())
                return false;
            const char c = in_.peek();
            if (c == '{' || c == '[') {
                if (stack_.size() >= JsonParser::maxDepth)
                    return false;
                in_.advance();
                *slot = c == '{' ? Json::object() : Json::array();
                in_.skipWhitespace();
                if (!in_.take(c == '{' ? '}' : ']')) {
                    stack_.push_back(slot);
                    slot = c == '{' ? member(*slot) : element(*slot);
                    if (!slot)
                        return false;
                    continue;
                }
            } else if (!in_.scalar(slot)) {
                return false;
            }
            // A value is complete: close containers until one takes a further value.
            slot = nullptr;
            while (!slot) {
                if (stack_.empty())
                    return in_.atDocumentEnd();
                in_.skipWhitespace();
                Json& container = *stack_.back();
                const bool isObject = container.is_object();
                if (in_.take(',')) {
                    slot = isObject ? member(container) : element(container);
                    if (!slot)
                        return false;
                } else if (in_.take(isObject ? '}' : ']')) {
                    stack_.pop_back();
                } else {
                    return false;
                }
            }
        }
    }

private:
    // The slot for the next member's value: a duplicate key's value is replaced, so the
    // last one wins.
    Json* member(Json& object)
    {
        std::string key;
        if (!in_.memberKey(&key))
            return nullptr;
        // Stored files list their keys in order, so a new key almost always goes last.
        auto& members = object.get_ref<Json::object_t&>();
        if (members.empty() || members.rbegin()->first < key)
            return &members.emplace_hint(members.end(), std::move(key), Json())->second;
        Json& slot = members[std::move(key)];
        slot = Json();
        return &slot;
    }

    // The array only grows once the element before is complete, so the slot stays put.
    static Json* element(Json& array)
    {
        auto& elements = array.get_ref<Json::array_t&>();
        elements.emplace_back();
        return &elements.back();
    }

    JsonScanner in_;
    std::vector<Json*> stack_;
};

} // namespace

std::optional<nlohmann::json> JsonParser::parse(std::string_view text)
{
    Json root;
    Parser parser(text.data(), text.data() + text.size());
    if (!parser.document(root))
        return std::nullopt;
    return root;
}

} // namespace qm
