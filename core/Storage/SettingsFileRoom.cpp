#include "core/Storage/SettingsFileRoom.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonTextSink.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <utility>

namespace qm {
namespace {

const char* excludedAppsKey() { return AppSettings::keyName(AppSettings::CodingKey::clipboardExcludedApps); }

// The same text, told first by where it is kept: a list copied and edited keeps the texts it
// did not change, and their characters are not read.
bool same(const QString& a, const QString& b) { return (a.constData() == b.constData() && a.size() == b.size()) || a == b; }

// What `after` holds in place of what `before` held: the items between their common
// beginning and their common end.
std::pair<QStringList, QStringList> differing(const QStringList& before, const QStringList& after)
{
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < common && same(before.at(start), after.at(start)))
        ++start;
    qsizetype end = 0;
    while (end < common - start && same(before.at(before.size() - 1 - end), after.at(after.size() - 1 - end)))
        ++end;
    return {before.mid(start, before.size() - start - end), after.mid(start, after.size() - start - end)};
}

// The size of the file of the record without its list; none when no save could write it.
std::optional<qint64> restBytes(const AppSettings& settings)
{
    AppSettings rest = settings;
    rest.clipboardExcludedApps.clear();
    rest.schemaVersion = 1; // as a save writes it
    JsonTextSink text(true);
    try {
        if (!JsonWriter::writeTree(rest.toJson(), text))
            return std::nullopt;
    } catch (const JsonEncodeError&) {
        return std::nullopt;
    }
    return text.size();
}

} // namespace

bool SettingsFileRoom::ExcludedAppsText::write(JsonSink& out, const QStringList& apps)
{
    out.beginObject();
    out.key(excludedAppsKey());
    out.beginArray();
    for (const QString& app : apps) {
        json::requireLength(app, excludedAppsKey(), TextLimits::target);
        out.string(app);
    }
    out.endArray();
    out.endObject();
    return true;
}

SettingsFileRoom::SettingsFileRoom(const AppSettings& settings)
    : apps_(settings.clipboardExcludedApps), appsRoom_(std::numeric_limits<qint64>::max())
{
    appsRoom_.measureBeside(apps_);
}

bool SettingsFileRoom::follow(const AppSettings& settings)
{
    const QStringList& apps = settings.clipboardExcludedApps;
    if (apps.constData() == apps_.constData() && apps.size() == apps_.size())
        return true;
    const auto [removed, added] = differing(apps_, apps);
    if (!appsRoom_.change(removed, added))
        return false;
    apps_ = apps;
    return true;
}

std::optional<qint64> SettingsFileRoom::bytes(const AppSettings& settings)
{
    if (!follow(settings))
        return std::nullopt;
    static const qint64 noApps = [] {
        JsonTextSink text(true);
        ExcludedAppsText::write(text, {});
        return text.size();
    }();
    const std::optional<qint64> list = appsRoom_.bytes();
    const std::optional<qint64> rest = restBytes(settings);
    if (!list || !rest)
        return std::nullopt;
    return *rest + *list - noApps;
}

bool SettingsFileRoom::onlyTakesOut(const QStringList& apps) const
{
    if (apps.constData() == apps_.constData() && apps.size() == apps_.size())
        return true;
    if (apps.size() > apps_.size())
        return false;
    // What is left of the counted list, in its order.
    qsizetype next = 0;
    for (const QString& app : apps) {
        while (next < apps_.size() && !same(apps_.at(next), app))
            ++next;
        if (next == apps_.size())
            return false;
        ++next;
    }
    return true;
}

bool SettingsFileRoom::fits(const AppSettings& settings)
{
    const std::optional<qint64> size = bytes(settings);
    return size && *size <= PortableStorage::fileSizeLimit(PortableStorage::appSettingsFilename);
}

} // namespace qm
