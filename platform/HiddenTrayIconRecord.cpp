/*
 * Keeps a list of window ids and window classes as a JSON object with one "icons" array. Saving
 * writes the whole list anew, and loading checks each entry as it decodes. One bad entry fails the
 * whole file, so a load gives either the complete list or an empty one.
 */
#include "platform/HiddenTrayIconRecord.hpp"

#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/SetAside.hpp"

#include <QFile>
#include <limits>
#include <nlohmann/json.hpp>

namespace qm {

namespace {

QList<HiddenTrayIcon> decode(const QByteArray& bytes)
{
    const auto document = json::parse(bytes);
    if (!document)
        throw JsonDecodeError("not JSON");
    QList<HiddenTrayIcon> icons;
    for (const json::Json& entry :
         json::requireArray(json::requiredMember(json::requireObject(*document, "record"), "icons"), "icons")) {
        json::requireObject(entry, "icon");
        const std::int64_t window = json::toInt64(json::requiredMember(entry, "window"), "window");
        // Checked in 64 bits before the narrowing cast: 4294967296 would otherwise wrap to 0, and
        // a negative number would turn into some other window's id. 4294967295 is the largest id
        // accepted.
        if (window <= 0 || window > std::numeric_limits<std::uint32_t>::max())
            throw JsonDecodeError("window out of range");
        icons.append(
            {static_cast<std::uint32_t>(window), json::toString(json::requiredMember(entry, "class"), "class")});
    }
    return icons;
}

} // namespace

HiddenTrayIconRecord::HiddenTrayIconRecord(QString path) : path_(std::move(path)) { }

QList<HiddenTrayIcon> HiddenTrayIconRecord::load() const
{
    QFile file(path_);
    // No file yet, or one that cannot be opened, reads as no hidden icons; it is not set aside.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Closed before decoding, because a decoding failure moves the file.
    file.close();
    try {
        return decode(bytes);
    } catch (const JsonDecodeError&) {
        // Kept for a look, never read again as a record, beside any kept before.
        (void)SetAside::move(path_);
        return {};
    }
}

std::optional<QString> HiddenTrayIconRecord::save(const QList<HiddenTrayIcon>& icons) const
{
    json::Json list = json::Json::array();
    for (const HiddenTrayIcon& icon : icons)
        list.push_back({{"window", icon.window}, {"class", json::fromString(icon.windowClass)}});
    if (auto failure = AtomicFile::write(path_, JsonWriter::pretty(json::Json{{"icons", list}})))
        return failure->text;
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::nullopt;
}

void HiddenTrayIconRecord::remove() const { QFile::remove(path_); }

} // namespace qm
