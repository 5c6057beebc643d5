// Decodes arbitrary bytes as a settings file. Whatever decodes must encode and decode
// back to an equal record (clamps are idempotent, dates keep their instant).
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qm::JsonDocument document(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!document.isValid())
        return 0;
    try {
        const qm::AppSettings settings = qm::AppSettings::fromJson(document.root());
        bool ok = false;
        const QByteArray text = qm::JsonWriter::pretty(settings.toJson(), &ok);
        if (!ok)
            std::abort(); // a decoded record always holds a finite gap
        qm::JsonDocument reread(text);
        if (!reread.isValid() || !(qm::AppSettings::fromJson(reread.root()) == settings))
            std::abort();
    } catch (const qm::JsonDecodeError&) { }
    return 0;
}
