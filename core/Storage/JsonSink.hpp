#pragma once

#include <QStringView>
#include <cstdint>
#include <string_view>

namespace qm {

// Where a record writes itself, value by value: a document tree (JsonTreeSink) or the
// house text at once (JsonTextSink), which spares a file's save building and tearing down a
// tree of every record. An object's members come in ascending order of name, as the house
// form lists them.
class JsonSink {
public:
    virtual ~JsonSink() = default;

    virtual void beginObject() = 0;
    virtual void endObject() = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // The name of the member whose value comes next.
    virtual void key(std::string_view name) = 0;
    virtual void string(QStringView text) = 0;
    virtual void utf8(std::string_view text) = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(std::int64_t value) = 0;
    virtual void unsignedInteger(std::uint64_t value) = 0;
    // False for a number that is not finite: no load would take it.
    virtual bool real(double value) = 0;
    virtual void null() = 0;
};

} // namespace qm
