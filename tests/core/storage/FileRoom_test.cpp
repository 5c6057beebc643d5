#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/TempDataHome.hpp"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

using namespace qm;

namespace {

QDateTime leastRecordTime() { return QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC); }

// Records with every text empty, every number one digit and every optional left out: the
// fewest bytes each takes in a file.
template <class T> T least()
{
    T record;
    record.schemaVersion = 0;
    record.updatedAt = leastRecordTime();
    return record;
}

struct EntryKind {
    const char* what;
    qint64 leastBytes;
    // The members its reader does without.
    std::vector<std::string> optional;
    // Saves a file holding `count` entries of the kind; gives its path.
    std::function<QString(PortableStorage&, int count)> save;
};

template <class T> QList<T> repeated(const T& record, int count) { return QList<T>(count, record); }

std::vector<EntryKind> entryKinds()
{
    using S = PortableStorage&;
    const auto path = [](S s, const QString& name) { return s.filePath(name); };
    return {
        {"preset", TesselPreset::leastFileBytes,
         {"schema_version", "is_freeform", "freeform_x", "freeform_y", "freeform_width", "freeform_height", "hotkey"},
         [=](S s, int n) {
             TesselPreset p = least<TesselPreset>();
             p.isFreeform = true; // "true" is shorter than "false"
             (void)s.saveTesselPresets(repeated(p, n));
             return path(s, PortableStorage::tesselPresetsFilename);
         }},
        {"quick link", QuickLinkItem::leastFileBytes, {"hotkey"},
         [=](S s, int n) {
             QuickLinkItem l = least<QuickLinkItem>();
             l.isSearchTemplate = true;
             (void)s.saveQuickLinks(repeated(l, n));
             return path(s, PortableStorage::quickLinksFilename);
         }},
        {"snippet", TextSnippet::leastFileBytes, {},
         [=](S s, int n) {
             (void)s.saveSnippets(repeated(least<TextSnippet>(), n));
             return path(s, PortableStorage::snippetsFilename);
         }},
        {"workspace", WorkspaceProfile::leastFileBytes, {"hotkey", "app_commands"},
         [=](S s, int n) {
             (void)s.saveWorkspaces(repeated(least<WorkspaceProfile>(), n));
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"workspace application", json::leastListTextBytes, {"hotkey", "app_commands"},
         [=](S s, int n) {
             WorkspaceProfile w = least<WorkspaceProfile>();
             w.apps = QStringList(n, QString());
             (void)s.saveWorkspaces({w});
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"workspace application command", WorkspaceAppCommand::leastFileBytes, {"hotkey", "folder"},
         [=](S s, int n) {
             WorkspaceProfile w = least<WorkspaceProfile>();
             w.appCommands = repeated(WorkspaceAppCommand{}, n);
             (void)s.saveWorkspaces({w});
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"window layout", WorkspaceWindowLayout::leastFileBytes, {"hotkey", "app_commands", "display_id"},
         [=](S s, int n) {
             WorkspaceProfile w = least<WorkspaceProfile>();
             w.windowLayouts = repeated(WorkspaceWindowLayout{}, n);
             (void)s.saveWorkspaces({w});
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"note page", QuickNotePage::leastFileBytes, {},
         [=](S s, int n) {
             (void)s.saveQuickNotes(repeated(least<QuickNotePage>(), n));
             return path(s, PortableStorage::quickNotesFilename);
         }},
        {"world clock", WorldClockZone::leastFileBytes, {},
         [=](S s, int n) {
             (void)s.saveWorldClockZones(repeated(least<WorldClockZone>(), n));
             return path(s, PortableStorage::worldClockZonesFilename);
         }},
        {"excluded application", json::leastListTextBytes, {},
         [=](S s, int n) {
             AppSettings a;
             a.clipboardExcludedApps = QStringList(n, QString());
             (void)s.saveAppSettings(a);
             return path(s, PortableStorage::appSettingsFilename);
         }},
        {"hot key", AppSettings::leastHotkeyBytes, {},
         [=](S s, int n) {
             AppSettings a;
             a.hotkeys.clear();
             for (int i = 0; i < n; ++i)
                 a.hotkeys[QString(i, u'x')] = QString();
             (void)s.saveAppSettings(a);
             return path(s, PortableStorage::appSettingsFilename);
         }},
        {"rate", CurrencyCache::leastRateBytes, {},
         [=](S s, int n) {
             CurrencyCache c = least<CurrencyCache>();
             for (int i = 0; i < n; ++i)
                 c.rates.insert(QString(i, u'X'), 1);
             (void)s.saveCurrencyCache(c);
             return path(s, PortableStorage::currencyCacheFilename);
         }},
    };
}

// The file at `path` as tight as another program may write what it holds: no spaces, the
// members its reader does without left out, every number 0 and every truth "true".
std::string tightest(const QString& path, const std::vector<std::string>& optional)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    nlohmann::json document = nlohmann::json::parse(file.readAll().toStdString());
    const std::function<void(nlohmann::json&)> tighten = [&](nlohmann::json& value) {
        if (value.is_number())
            value = 0;
        else if (value.is_boolean())
            value = true;
        else if (value.is_object()) {
            for (const std::string& key : optional)
                value.erase(key);
            for (auto& member : value.items())
                tighten(member.value());
        } else if (value.is_array()) {
            for (auto& element : value)
                tighten(element);
        }
    };
    tighten(document);
    return document.dump();
}

} // namespace

// Reading charges every list element and map entry the fewest bytes it takes in a file
// (JsonRoom), to refuse at once a document holding more than its file could. That charge
// must never exceed what an entry takes in the tightest file its reader takes, or a file
// within its limit, written by hand or by another program, could not be read.
TEST(FileRoom, NoEntryIsChargedMoreThanItTakesInAFile)
{
    test::TempDataHome home;
    PortableStorage storage(home.path("data"));
    for (const EntryKind& kind : entryKinds()) {
        SCOPED_TRACE(kind.what);
        qint64 sizes[3];
        for (int count = 0; count < 3; ++count)
            sizes[count] = static_cast<qint64>(tightest(kind.save(storage, count), kind.optional).size());
        // The first entry and a further one each take at least the charge.
        EXPECT_LE(kind.leastBytes, sizes[1] - sizes[0]);
        EXPECT_LE(kind.leastBytes, sizes[2] - sizes[1]);
    }
}
