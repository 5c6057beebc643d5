// Any item a record accepts must be written in a form that reads back to the same record:
// otherwise a stored file would become unreadable after its next save.
#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/OneThingState.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

// Decodes the item, writes the record as JSON text, then parses and decodes that text again. The
// two records are compared, not the texts, so a first decode may adjust values as long as the
// second one changes nothing more.
template <typename Record> void checkRoundTrip(const qm::JsonValue& item)
{
    Record record;
    try {
        record = Record::fromJson(item);
    } catch (const qm::JsonDecodeError&) {
        // A refused item ends the check quietly: the round trip is owed to accepted items alone.
        return;
    }
    bool ok = false;
    const QByteArray text = qm::JsonWriter::pretty(record.toJson(), &ok);
    if (!ok)
        std::abort();
    qm::JsonDocument parsed(text);
    if (!parsed.isValid())
        std::abort();
    try {
        if (!(Record::fromJson(parsed.root()) == record))
            std::abort();
    } catch (const qm::JsonDecodeError&) {
        // Here the same exception is a failure, because the text was written from a record that
        // had been accepted.
        std::abort();
    }
}

void checkAll(const qm::JsonValue& item)
{
    checkRoundTrip<qm::TesselPreset>(item);
    checkRoundTrip<qm::QuickLinkItem>(item);
    checkRoundTrip<qm::TextSnippet>(item);
    checkRoundTrip<qm::WorkspaceProfile>(item);
    checkRoundTrip<qm::WorkspaceWindowLayout>(item);
    checkRoundTrip<qm::QuickNotePage>(item);
    checkRoundTrip<qm::OneThingState>(item);
    checkRoundTrip<qm::CurrencyCache>(item);
    checkRoundTrip<qm::WorldClockZone>(item);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qm::JsonDocument doc(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!doc.isValid())
        return 0;
    checkAll(doc.root());
    // An array is also tried element by element, one level deep, so one input can carry several
    // records. For [a, b], checkAll runs on the array, on a and on b.
    if (doc.root().kind() == qm::JsonValue::Kind::array) {
        for (const qm::JsonValue& element : qm::JsonArray(doc.root()))
            checkAll(element);
    }
    return 0;
}
