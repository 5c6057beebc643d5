#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <string>

namespace qm::test {

// Data files of one small piece over and over, up to a size: the shapes that cost a reader
// the most for their bytes.

// `head`, then `unit` joined by commas as often as fits in `size` bytes with `tail`.
inline QByteArray repeatedWithin(qint64 size, const QByteArray& head, const QByteArray& unit, const QByteArray& tail)
{
    QByteArray text;
    text.reserve(size);
    text += head;
    text += unit;
    while (text.size() + 1 + unit.size() + tail.size() <= size) {
        text += ',';
        text += unit;
    }
    text += tail;
    return text;
}

// A list file of `size` bytes whose items are `item` over and over.
inline QByteArray listFileOf(qint64 size, const QByteArray& item)
{
    return repeatedWithin(size, R"({"schema_version":1,"updated_at":"2025-05-06T07:08:09Z","items":[)", item, "]}");
}

// A workspace file of `size` bytes: one workspace naming empty applications.
inline QByteArray workspaceOfEmptyApps(qint64 size)
{
    const QByteArray head = R"({"schema_version":1,"updated_at":"2025-05-06T07:08:09Z","items":[{"id":)"
                            R"("00000000-0000-0000-0000-000000000000","schema_version":1,"name":"","urls":[],)"
                            R"("files":[],"window_layouts":[],"updated_at":"2025-05-06T07:08:09Z","apps":[)";
    return repeatedWithin(size, head, R"("")", "]}]}");
}

// The smallest world clock a file may hold.
inline const QByteArray tinyZone = R"({"city_name":"","id":"00000000-0000-0000-0000-000000000000",)"
                                   R"("schema_version":1,"sort_order":0,"time_zone_identifier":"",)"
                                   R"("updated_at":"2025-05-06T07:08:09Z"})";

// The backup `document` with its world clocks replaced by as many tiny ones as fit in `size`.
inline QByteArray backupOfTinyZones(const QByteArray& document, qint64 size)
{
    nlohmann::json backup = nlohmann::json::parse(document.constData());
    backup["world_clock_zones"] = nlohmann::json::array();
    const std::string text = backup.dump();
    const std::size_t zones = text.find(R"("world_clock_zones":[])") + 21;
    return repeatedWithin(size, QByteArray::fromStdString(text.substr(0, zones)), tinyZone,
                          QByteArray::fromStdString(text.substr(zones + 1)));
}

} // namespace qm::test
