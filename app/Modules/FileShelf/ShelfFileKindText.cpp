/*
 * Turns a MIME type into a short text for the user. The type's name and its ancestors pick a text
 * key, and its usual suffix in capitals goes in as that text's `format` value. The key tests run
 * from narrow to broad and the first match wins, so their order is part of the result. A type
 * without a suffix gets the unknown text whatever key was picked, unless it is text/plain.
 */
#include "app/Modules/FileShelf/ShelfFileKindText.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QMimeType>
#include <algorithm>
#include <array>

namespace qm::ShelfFileKindText {

namespace {

bool isDocument(const QMimeType& type)
{
    // Entries that end in a dot or a dash stand for a family: application/vnd.ms-excel matches
    // `application/vnd.ms-`. The type's own name is compared, not its ancestors.
    static constexpr std::array<const char16_t*, 9> prefixes = {
        u"application/pdf",
        u"application/msword",
        u"application/vnd.ms-",
        u"application/vnd.openxmlformats-officedocument.",
        u"application/vnd.oasis.opendocument.",
        u"application/rtf",
        u"application/epub",
        u"application/postscript",
        u"application/vnd.apple.",
    };
    const QString name = type.name();
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&name](const char16_t* prefix) { return name.startsWith(QStringView(prefix)); });
}

bool isArchive(const QMimeType& type)
{
    static constexpr std::array<const char16_t*, 11> archives = {
        u"application/zip",     u"application/x-tar",   u"application/gzip",   u"application/x-7z-compressed",
        u"application/vnd.rar", u"application/x-rar",   u"application/x-bzip", u"application/x-bzip2",
        u"application/x-xz",    u"application/zstd",    u"application/x-cpio",
    };
    // Ancestors count here, so a type the database derives from application/zip is an archive
    // without an entry of its own.
    return std::any_of(archives.begin(), archives.end(),
                       [&type](const char16_t* archive) { return type.inherits(QString::fromUtf16(archive)); });
}

const char* keyFor(const QMimeType& type)
{
    const QString name = type.name();
    // Tested by its exact name first, as the `text/` test at the end would take it too.
    if (name == u"text/plain") {
        return "module.fileshelf.preview.kind.plain_text";
    }
    // Must come before the ancestry test for text: image/svg+xml derives from text/plain through
    // XML, yet is an image here.
    if (name.startsWith(u"image/")) {
        return "module.fileshelf.preview.kind.image";
    }
    if (name.startsWith(u"audio/")) {
        return "module.fileshelf.preview.kind.audio";
    }
    if (name.startsWith(u"video/")) {
        return "module.fileshelf.preview.kind.video";
    }
    // Office files are archives underneath: what they hold decides.
    if (isDocument(type)) {
        return "module.fileshelf.preview.kind.document";
    }
    if (isArchive(type)) {
        return "module.fileshelf.preview.kind.archive";
    }
    if (name.startsWith(u"text/") || type.inherits(QStringLiteral("text/plain"))) {
        return "module.fileshelf.preview.kind.text";
    }
    return "module.fileshelf.preview.kind.file";
}

} // namespace

QString of(const QMimeType& type, const LocalizationManager& texts)
{
    const QString format = type.preferredSuffix().toUpper();
    const char* key = keyFor(type);
    if (format.isEmpty() && type.name() != u"text/plain") {
        return texts.string(QStringLiteral("module.fileshelf.preview.kind.unknown"));
    }
    return texts.string(QString::fromLatin1(key), {{QStringLiteral("format"), format}});
}

} // namespace qm::ShelfFileKindText
