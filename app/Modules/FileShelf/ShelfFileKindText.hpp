#pragma once

#include <QString>

class QMimeType;

namespace qm {

class LocalizationManager;

namespace ShelfFileKindText {

// What kind of file a MIME type is, in the interface language: "PNG image", "Plain text",
// "PDF document", "ZIP archive", "MP3 audio", "CSV text", else "<FORMAT> file", or "File"
// for a type without a usual extension. The format is the type's usual extension in
// capitals, the same in every language.
QString of(const QMimeType& type, const LocalizationManager& texts);

} // namespace ShelfFileKindText

} // namespace qm
