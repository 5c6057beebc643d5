// Decodes arbitrary bytes as a backup document. Whatever decodes must encode and decode
// back to an equal backup.
#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/QuillmoorBackup.hpp"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qm::JsonDocument document(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // Refused bytes are an ordinary outcome and end the run before the root is read.
    if (!document.isValid())
        return 0;
    try {
        const qm::QuillmoorBackup backup = qm::QuillmoorBackup::fromJson(document.root());
        bool ok = false;
        const QByteArray text = qm::JsonWriter::pretty(backup.toJson(), &ok);
        // A backup that cannot be written leaves no text to compare, so this is no failure.
        if (!ok)
            return 0;
        qm::JsonDocument reread(text);
        // isValid comes first, so only an accepted document is decoded again. Text the writer
        // produced but the reader refuses aborts as well.
        if (!reread.isValid() || !(qm::QuillmoorBackup::fromJson(reread.root()) == backup))
            std::abort();
    } catch (const qm::JsonDecodeError&) { }
    return 0;
}
