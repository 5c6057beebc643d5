// Decodes arbitrary bytes as a settings file. Whatever decodes must encode and decode
// back to an equal record (clamps are idempotent, dates keep their instant).
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto document =
        qm::json::parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!document)
        return 0;
    try {
        const qm::AppSettings settings = qm::AppSettings::fromJson(*document);
        bool ok = false;
        const QByteArray text = qm::JsonWriter::pretty(settings.toJson(), &ok);
        if (!ok)
            std::abort(); // a decoded record always holds a finite gap
        const auto reread = qm::json::parse(text);
        if (!reread || !(qm::AppSettings::fromJson(*reread) == settings))
            std::abort();
    } catch (const qm::JsonDecodeError&) { }
    return 0;
}
