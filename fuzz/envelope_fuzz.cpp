// Decodes arbitrary bytes as a list file; the first byte picks the record type. Whatever
// decodes must encode and decode back to an equal envelope.
#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/VersionedPayload.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

// Decodes the document as a list of T, writes it, reads the text again and aborts unless both
// payloads are equal. A document that does not fit T throws JsonDecodeError and is simply passed
// over.
template <class T> void roundTrip(const qm::JsonValue& document)
{
    try {
        const auto payload = qm::VersionedPayload<T>::fromJson(document);
        bool ok = false;
        const QByteArray text = qm::JsonWriter::pretty(payload.toJson(), &ok);
        if (!ok)
            return; // a non-finite number cannot be written; the save reports it
        qm::JsonDocument reread(text);
        if (!reread.isValid() || !(qm::VersionedPayload<T>::fromJson(reread.root()) == payload))
            std::abort();
    } catch (const qm::JsonDecodeError&) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without this, data[0] would be read from empty input and size - 1 would wrap to a huge
    // length.
    if (size == 0)
        return 0;
    qm::JsonDocument document(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    if (!document.isValid())
        return 0;
    // The remainder is 0 to 5, so each byte reaches a case: 10 picks case 4, QuickNotePage. A
    // further type needs both a new case and a larger divisor, or it is never reached.
    switch (data[0] % 6) {
    case 0:
        roundTrip<qm::TesselPreset>(document.root());
        break;
    case 1:
        roundTrip<qm::QuickLinkItem>(document.root());
        break;
    case 2:
        roundTrip<qm::TextSnippet>(document.root());
        break;
    case 3:
        roundTrip<qm::WorkspaceProfile>(document.root());
        break;
    case 4:
        roundTrip<qm::QuickNotePage>(document.root());
        break;
    case 5:
        roundTrip<qm::WorldClockZone>(document.root());
        break;
    }
    return 0;
}
