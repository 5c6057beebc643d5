/*
 * Checks the whole text once on construction: optional byte order mark, whitespace, one value,
 * then the document's end. The first byte of that value becomes root's offset.
 */
#include "core/Storage/JsonDocument.hpp"

#include "core/Storage/JsonScanner.hpp"

namespace qm {

JsonDocument::JsonDocument(QByteArray text, qint64 room) : text_(std::move(text)), room_(room)
{
    if (text_.size() >= qsizetype(0x8000'0000))
        return;
    JsonScanner in(text_.constData(), text_.constData() + text_.size());
    if (!in.skipByteOrderMark())
        return;
    in.skipWhitespace();
    rootOffset_ = static_cast<std::size_t>(in.position() - text_.constData());
    valid_ = in.skipValue() && in.atDocumentEnd();
}

} // namespace qm
