/*
 * Builds a nlohmann::json tree from the sink calls. Scalars, objects and arrays alike ask slot for
 * their place, which depends on the innermost open container, the last pointer in open_.
 */
#include "core/Storage/JsonTreeSink.hpp"


#include <QByteArray>

namespace qm {

nlohmann::json& JsonTreeSink::slot()
{
    if (open_.empty())
        return root_;
    nlohmann::json& container = *open_.back();
    if (container.is_array()) {
        auto& elements = container.get_ref<nlohmann::json::array_t&>();
        elements.emplace_back();
        return elements.back();
    }
    auto& members = container.get_ref<nlohmann::json::object_t&>();
    // The end hint makes members that come in ascending order cheap to insert. A repeated name
    // yields the member already there, whose value the caller then overwrites. key_ is moved from,
    // so each member needs its own key call.
    return members.emplace_hint(members.end(), std::move(key_), nlohmann::json())->second;
}

void JsonTreeSink::place(nlohmann::json value) { slot() = std::move(value); }

void JsonTreeSink::beginObject()
{
    nlohmann::json& object = slot();
    object = nlohmann::json::object();
    // The pointer stays good while this container is open, since its parent gets no new element,
    // and so no reallocation, until it is popped.
    open_.push_back(&object);
}

void JsonTreeSink::beginArray()
{
    nlohmann::json& array = slot();
    array = nlohmann::json::array();
    open_.push_back(&array);
}

void JsonTreeSink::endObject() { open_.pop_back(); }

void JsonTreeSink::endArray() { open_.pop_back(); }

void JsonTreeSink::key(std::string_view name) { key_.assign(name); }

void JsonTreeSink::string(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    place(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void JsonTreeSink::utf8(std::string_view text) { place(std::string(text)); }

void JsonTreeSink::boolean(bool value) { place(value); }

void JsonTreeSink::integer(std::int64_t value) { place(value); }

void JsonTreeSink::unsignedInteger(std::uint64_t value) { place(value); }

bool JsonTreeSink::real(double value)
{
    place(value);
    return true;
}

void JsonTreeSink::null() { place(nullptr); }

nlohmann::json JsonTreeSink::take()
{
    open_.clear();
    return std::exchange(root_, nlohmann::json());
}

} // namespace qm
