#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QtGlobal>

#include <cstddef>
#include <iterator>

namespace qm {

// The elements of one array of a checked document, read one after another where they
// stand: nothing is built for those already passed or not reached.
class JsonArray {
public:
    // `value` is an array.
    explicit JsonArray(const JsonValue& value) : array_(value) { }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;

        Iterator(const JsonValue& array, std::size_t element) : array_(array), element_(element) { }
        JsonValue operator*() const { return JsonValue(array_.text(), element_, array_.room()); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return element_ == other.element_; }

    private:
        JsonValue array_;
        std::size_t element_; // the element's first byte; the array's own at the end
    };

    Iterator begin() const;
    Iterator end() const { return Iterator(array_, array_.offset()); }
    // Elements, counted in one pass over the text.
    qsizetype size() const;

private:
    JsonValue array_;
};

} // namespace qm
