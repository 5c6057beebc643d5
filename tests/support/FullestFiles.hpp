#pragma once

#include "core/Modules/ModuleCatalog.hpp"
#include "core/Storage/JsonTextSink.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"
#include "core/Storage/VersionedPayload.hpp"

#include <gtest/gtest.h>

// Records at the most their editors let in, and data files as full as their size limits
// let them be: what no save may fail over.
namespace qm::test {

// The costliest text a field may hold: every character a control character, which a file
// holds as "\u0001", six bytes.
inline QString costliest(qsizetype length) { return QString(length, QChar(0x0001)); }

inline QDateTime fullFileTime() { return QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC); }

template <class T> T stamped(T record)
{
    record.id = QUuid::createUuid();
    record.schemaVersion = -9'000'000'000'000'000'000;
    record.updatedAt = fullFileTime();
    return record;
}

inline QList<QuickNotePage> costliestNotes()
{
    QList<QuickNotePage> pages;
    for (int dot = 0; dot < 7; ++dot) {
        QuickNotePage page = stamped(QuickNotePage());
        page.dotIndex = -9'000'000'000'000'000'000;
        page.colorHex = costliest(TextLimits::name);
        page.title = costliest(TextLimits::name);
        page.content = costliest(TextLimits::longText);
        pages.append(page);
    }
    return pages;
}

inline OneThingState costliestOneThing()
{
    OneThingState state; // saved as version 1 whatever it holds
    state.text = costliest(TextLimits::oneThing);
    state.updatedAt = fullFileTime();
    return state;
}

inline TesselPreset costliestPreset()
{
    TesselPreset preset = stamped(TesselPreset());
    preset.name = costliest(TextLimits::name);
    preset.hotkey = costliest(TextLimits::shortcut);
    preset.freeformX = preset.freeformY = preset.freeformWidth = preset.freeformHeight = -0.12345678901234567;
    return preset;
}

inline QuickLinkItem costliestLink()
{
    QuickLinkItem link = stamped(QuickLinkItem());
    link.title = costliest(TextLimits::name);
    link.target = costliest(TextLimits::target);
    link.iconName = costliest(TextLimits::name);
    link.category = costliest(TextLimits::name);
    link.hotkey = costliest(TextLimits::shortcut);
    return link;
}

inline TextSnippet costliestSnippet()
{
    TextSnippet snippet = stamped(TextSnippet());
    snippet.title = costliest(TextLimits::name);
    snippet.trigger = costliest(TextLimits::trigger);
    snippet.expansion = costliest(TextLimits::longText);
    snippet.isEnabled = false;
    return snippet;
}

inline WorkspaceProfile costliestWorkspace()
{
    WorkspaceProfile profile = stamped(WorkspaceProfile());
    profile.name = costliest(TextLimits::name);
    profile.apps = profile.urls = profile.files = QStringList(4, costliest(TextLimits::target));
    WorkspaceWindowLayout layout;
    layout.appBundleID = costliest(TextLimits::target);
    layout.x = layout.y = layout.width = layout.height = -0.12345678901234567;
    layout.displayID = 4'000'000'000;
    profile.windowLayouts = QList<WorkspaceWindowLayout>(4, layout);
    profile.hotkey = costliest(TextLimits::shortcut);
    return profile;
}

inline WorldClockZone costliestZone()
{
    WorldClockZone zone = stamped(WorldClockZone());
    zone.cityName = costliest(TextLimits::name);
    zone.timeZoneIdentifier = costliest(TextLimits::name);
    zone.sortOrder = -9'000'000'000'000'000'000;
    return zone;
}

// The bytes a save of `content` writes.
template <class T> qint64 encodedSize(const QList<T>& items)
{
    JsonTextSink text(true);
    VersionedPayload<T>{1, fullFileTime(), items}.write(text);
    return text.text().size();
}

inline qint64 encodedSize(const AppSettings& settings) { return JsonWriter::pretty(settings.toJson()).size(); }

// The most entries `make(count)` may hold and stay within `limit`: from what one and two
// take, then stepped to the edge.
template <class Make> auto fullest(qint64 limit, Make make)
{
    const qint64 first = encodedSize(make(1)), each = encodedSize(make(2)) - first;
    qsizetype count = static_cast<qsizetype>((limit - first) / each) + 1;
    while (encodedSize(make(count)) > limit)
        --count;
    while (encodedSize(make(count + 1)) <= limit)
        ++count;
    return make(count);
}

// As many copies of `item` as the file takes: a list of no set length holds what its
// editors let in, which is what fits (they ask fitsInFile first).
template <class T> QList<T> fullest(const PortableStorage& storage, const QString& file, const T& item)
{
    const QList<T> items =
        fullest(PortableStorage::fileSizeLimit(file), [&](qsizetype n) { return QList<T>(n, item); });
    EXPECT_TRUE(storage.fitsInFile(file, items));
    EXPECT_FALSE(storage.fitsInFile(file, items + QList<T>{item}));
    return items;
}

inline AppSettings fullestSettings(const PortableStorage& storage)
{
    AppSettings settings;
    settings.updatedAt = fullFileTime();
    settings.hotkeys.clear();
    for (const ModuleDescriptor& module : ModuleCatalog::allDescriptors())
        settings.hotkeys[rawValue(module.id)] = costliest(TextLimits::shortcut);
    settings = fullest(PortableStorage::fileSizeLimit(PortableStorage::appSettingsFilename), [&](qsizetype count) {
        AppSettings more = settings;
        more.clipboardExcludedApps = QStringList(count, costliest(TextLimits::target));
        return more;
    });
    EXPECT_TRUE(storage.fitsInFile(PortableStorage::appSettingsFilename, settings));
    return settings;
}

// `settings` with as many applications kept out of the clipboard history as make its file
// exactly as large as its limit: the record no change may grow, each application's name of
// its own ("app0-xxx…").
inline AppSettings brimfulSettings(AppSettings settings)
{
    const qint64 limit = PortableStorage::fileSizeLimit(PortableStorage::appSettingsFilename);
    const auto app = [](qsizetype i, qsizetype length) {
        QString name = QStringLiteral("app%1-").arg(i);
        return name + QString(std::max<qsizetype>(0, length - name.size()), u'x');
    };
    settings = fullest(limit, [&](qsizetype count) {
        AppSettings more = settings;
        more.clipboardExcludedApps.clear();
        for (qsizetype i = 0; i < count; ++i)
            more.clipboardExcludedApps << app(i, 1'000);
        return more;
    });
    // The last one as long as what is left: one byte a character.
    const qsizetype last = settings.clipboardExcludedApps.size();
    settings.clipboardExcludedApps << app(last, 0);
    while (encodedSize(settings) > limit)
        settings.clipboardExcludedApps.removeAt(settings.clipboardExcludedApps.size() - 2);
    const qint64 left = limit - encodedSize(settings);
    settings.clipboardExcludedApps.last() = app(last, settings.clipboardExcludedApps.last().size() + left);
    EXPECT_EQ(encodedSize(settings), limit);
    return settings;
}

} // namespace qm::test
