#include "core/Storage/JsonArray.hpp"

#include "core/Storage/JsonScanner.hpp"

namespace qm {
namespace {

// After the element or bracket at `at`: the next element's first byte, or `end` past the last.
std::size_t nextElement(std::string_view text, std::size_t at, bool skipElement, std::size_t end)
{
    JsonScanner in(text.data() + at, text.data() + text.size());
    if (skipElement)
        in.skipCheckedValue();
    else
        in.advance(); // the opening bracket
    in.skipWhitespace();
    if (in.take(']') || (skipElement && !in.take(',')))
        return end;
    in.skipWhitespace();
    return static_cast<std::size_t>(in.position() - text.data());
}

} // namespace

JsonArray::Iterator JsonArray::begin() const
{
    return Iterator(array_, nextElement(array_.text(), array_.offset(), false, array_.offset()));
}

JsonArray::Iterator& JsonArray::Iterator::operator++()
{
    element_ = nextElement(array_.text(), element_, true, array_.offset());
    return *this;
}

qsizetype JsonArray::size() const
{
    qsizetype count = 0;
    for (auto it = begin(); it != end(); ++it)
        ++count;
    return count;
}

} // namespace qm
