#pragma once

// The items of the user's lists as people make them, numbered: what the benches fill each
// list file with up to its size limit (bench/FullStore.hpp).

#include "app/Modules/Tessel/TesselPresets.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

namespace qm::bench {

inline QDateTime itemStamp(int i) { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC); }

// A reply with the clipboard in it; one in ten switched off.
inline TextSnippet snippet(int i)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.title = QStringLiteral("Reply %1").arg(i);
    s.trigger = QStringLiteral(";r%1").arg(i);
    s.expansion = QStringLiteral("Hello {{clipboard}}, thanks for your note about order %1. Best, Sam").arg(i);
    s.isEnabled = i % 10 != 9;
    s.updatedAt = itemStamp(i);
    return s;
}

// A cell of a grid of two to five columns.
inline TesselPreset preset(int i)
{
    const int cols = 2 + i % 4;
    TesselPreset p =
        TesselPresets::fromGrid(TesselGridSelection(i % cols, 0, 1, 1, cols, 2), QStringLiteral("Layout %1").arg(i));
    p.updatedAt = itemStamp(i);
    return p;
}

inline WorldClockZone zone(int i)
{
    static const QStringList identifiers = {
        QStringLiteral("Europe/London"),    QStringLiteral("America/New_York"), QStringLiteral("Asia/Tokyo"),
        QStringLiteral("Australia/Sydney"), QStringLiteral("Asia/Kolkata"),     QStringLiteral("America/Sao_Paulo"),
        QStringLiteral("Africa/Nairobi"),   QStringLiteral("Europe/Zurich"),    QStringLiteral("Pacific/Auckland")};
    WorldClockZone z;
    z.id = QUuid::createUuid();
    z.cityName = QStringLiteral("City %1").arg(i);
    z.timeZoneIdentifier = identifiers.at(i % identifiers.size());
    z.sortOrder = i;
    z.updatedAt = itemStamp(i);
    return z;
}

// A profile that opens one address.
inline WorkspaceProfile profile(int i)
{
    WorkspaceProfile p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("Project %1").arg(i);
    p.urls = {QStringLiteral("https://example.org/%1").arg(i)};
    p.updatedAt = itemStamp(i);
    return p;
}

// An address; one in five a file in the home folder that is not there.
inline QuickLinkItem link(int i)
{
    QuickLinkItem l;
    l.id = QUuid::createUuid();
    l.schemaVersion = 1;
    l.title = QStringLiteral("Link %1").arg(i);
    l.target = i % 5 == 4 ? QStringLiteral("~/Documents/notes-%1.txt").arg(i)
                          : QStringLiteral("https://example.org/pages/%1").arg(i);
    l.iconName = QStringLiteral("link");
    l.category = i % 3 == 0 ? QStringLiteral("Work") : QStringLiteral("General");
    l.updatedAt = itemStamp(i);
    return l;
}

// An application kept out of the clipboard history, named by its desktop entry.
inline QString excludedApp(int i) { return QStringLiteral("org.example.Application%1").arg(i); }

} // namespace qm::bench
