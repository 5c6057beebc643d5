#pragma once

// Every data file of the user's as full as people fill them up to its size limit: about
// 52,000 snippets, 25,000 quick links and workspaces, 6,200 Tessel presets, 8,100 world
// clocks, the settings file full of applications kept out of the clipboard history and
// seven full note pages. What the benches over a whole store time the program against.

#include "bench/FullStore.hpp"
#include "bench/ListItems.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm::bench {

template <typename T> QList<T> numbered(int count, T (*make)(int))
{
    QList<T> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items << make(i);
    return items;
}

// Seven note pages as full as a page may be.
inline QList<QuickNotePage> fullNotePages()
{
    QList<QuickNotePage> pages = QuickNotePage::defaultPages();
    const QString text = QStringLiteral("Notes on the week, and a few words more. ")
                             .repeated(TextLimits::longText / 41 + 1)
                             .first(TextLimits::longText);
    for (QuickNotePage& page : pages)
        page.content = text;
    return pages;
}

// The most applications the settings file takes in its list of those kept out.
inline QStringList fullestExclusions(const PortableStorage& storage)
{
    QStringList apps;
    const auto most = static_cast<int>(PortableStorage::fileSizeLimit(PortableStorage::appSettingsFilename) / 16);
    for (int i = 0; i < most; ++i)
        apps << excludedApp(i);
    AppSettings settings = storage.loadAppSettings();
    const int count = fullestCount(most, [&](int n) {
        settings.clipboardExcludedApps = apps.first(n);
        return storage.fitsInFile(PortableStorage::appSettingsFilename, settings);
    });
    return apps.first(count);
}

struct FullStores {
    static constexpr int profileCount = 25'000;
    static constexpr int linkCount = 25'000;

    QList<TextSnippet> snippets;
    QList<TesselPreset> presets;
    QList<WorldClockZone> zones;
    QStringList exclusions;

    // Fills the data folder `folder` (the rates stay the offline ones: no network).
    static FullStores fill(const QString& folder)
    {
        qputenv("QUILLMOOR_RATES_URL", "http://127.0.0.1:9");
        PortableStorage seed(folder);
        FullStores full;
        full.snippets =
            fullestList<TextSnippet>(seed, PortableStorage::snippetsFilename, &snippet, TextSnippet::leastFileBytes);
        full.presets = fullestList<TesselPreset>(seed, PortableStorage::tesselPresetsFilename, &preset,
                                                 TesselPreset::leastFileBytes);
        full.zones = fullestList<WorldClockZone>(seed, PortableStorage::worldClockZonesFilename, &zone,
                                                 WorldClockZone::leastFileBytes);
        full.exclusions = fullestExclusions(seed);
        const QList<WorkspaceProfile> profiles = numbered(profileCount, &profile);
        const QList<QuickLinkItem> links = numbered(linkCount, &link);
        if (!seed.fitsInFile(PortableStorage::workspacesFilename, profiles)
            || !seed.fitsInFile(PortableStorage::quickLinksFilename, links))
            qFatal("the profiles or the links do not fit in their files");
        AppSettings settings = seed.loadAppSettings();
        settings.clipboardExcludedApps = full.exclusions;
        if (seed.saveSnippets(full.snippets) || seed.saveTesselPresets(full.presets)
            || seed.saveWorldClockZones(full.zones) || seed.saveWorkspaces(profiles) || seed.saveQuickLinks(links)
            || seed.saveAppSettings(settings) || seed.saveQuickNotes(fullNotePages()))
            qFatal("a list file does not take its list");
        return full;
    }
};

} // namespace qm::bench
