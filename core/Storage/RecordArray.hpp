#pragma once

#include "core/Storage/JsonSink.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <QList>
#include <nlohmann/json.hpp>

namespace qm {

// Writes a list of records into `out` as a JSON array, each record straight into the text
// where it can write itself, else through its tree; false (stopping there) at a number
// that is not finite. Throws JsonEncodeError as the records' toJson() does.
template <class T> bool writeRecordArray(const QList<T>& items, JsonSink& out)
{
    out.beginArray();
    for (const T& item : items) {
        if constexpr (requires { item.write(out); }) {
            item.write(out);
        } else if (!JsonWriter::writeTree(item.toJson(), out)) {
            return false;
        }
    }
    out.endArray();
    return true;
}

} // namespace qm
