#pragma once

#include "core/Storage/AppSettings.hpp"
#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/JsonValue.hpp"
#include "core/Storage/OneThingState.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace qm {

class JsonSink;

// One document holding the settings and every collection of the file store. Lists are bare
// arrays (no envelope); nested records keep their own keys and coding rules. All twelve
// keys are required on reading.
struct QuillmoorBackup {
    std::int64_t schemaVersion = 1;
    QDateTime exportedAt;
    QString platform;
    AppSettings appSettings;
    QList<TesselPreset> tesselPresets;
    QList<QuickLinkItem> quickLinks;
    QList<TextSnippet> snippets;
    QList<WorkspaceProfile> workspaces;
    QList<QuickNotePage> quickNotes;
    OneThingState oneThing;
    CurrencyCache currencyCache;
    QList<WorldClockZone> worldClockZones;

    // What an export made here writes as `platform`; imports accept any text.
    static inline const QString currentPlatform = QStringLiteral("linux");

    // Throws JsonDecodeError.
    static QuillmoorBackup fromJson(const JsonValue& value);
    nlohmann::json toJson() const;
    // The same document written into `out` as it is encoded, without a tree of the whole
    // backup (a tree of a full one takes several times its size); false at a number that is
    // not finite. Throws as toJson().
    bool write(JsonSink& out) const;

    bool operator==(const QuillmoorBackup&) const = default;
};

} // namespace qm
