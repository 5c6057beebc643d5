#pragma once

#include "core/Storage/JsonDocument.hpp"

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qm::test {

// Decodes a record the way the store does: from the value's text, read in place.
template <class Record> Record decode(const nlohmann::json& value)
{
    JsonDocument document(QByteArray::fromStdString(value.dump()));
    if (!document.isValid())
        throw std::invalid_argument("not a document the store reads: " + value.dump());
    return Record::fromJson(document.root());
}

} // namespace qm::test
