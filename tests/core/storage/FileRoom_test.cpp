#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/TempDataHome.hpp"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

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
         [=](S s, int n) {
             TesselPreset p = least<TesselPreset>();
             p.isFreeform = true; // "true" is shorter than "false"
             (void)s.saveTesselPresets(repeated(p, n));
             return path(s, PortableStorage::tesselPresetsFilename);
         }},
        {"quick link", QuickLinkItem::leastFileBytes,
         [=](S s, int n) {
             QuickLinkItem l = least<QuickLinkItem>();
             l.isSearchTemplate = true;
             (void)s.saveQuickLinks(repeated(l, n));
             return path(s, PortableStorage::quickLinksFilename);
         }},
        {"snippet", TextSnippet::leastFileBytes,
         [=](S s, int n) {
             (void)s.saveSnippets(repeated(least<TextSnippet>(), n));
             return path(s, PortableStorage::snippetsFilename);
         }},
        {"workspace", WorkspaceProfile::leastFileBytes,
         [=](S s, int n) {
             (void)s.saveWorkspaces(repeated(least<WorkspaceProfile>(), n));
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"workspace application", json::leastListTextBytes,
         [=](S s, int n) {
             WorkspaceProfile w = least<WorkspaceProfile>();
             w.apps = QStringList(n, QString());
             (void)s.saveWorkspaces({w});
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"workspace application command", WorkspaceAppCommand::leastFileBytes,
         [=](S s, int n) {
             WorkspaceProfile w = least<WorkspaceProfile>();
             w.appCommands = repeated(WorkspaceAppCommand{}, n);
             (void)s.saveWorkspaces({w});
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"window layout", WorkspaceWindowLayout::leastFileBytes,
         [=](S s, int n) {
             WorkspaceProfile w = least<WorkspaceProfile>();
             w.windowLayouts = repeated(WorkspaceWindowLayout{}, n);
             (void)s.saveWorkspaces({w});
             return path(s, PortableStorage::workspacesFilename);
         }},
        {"note page", QuickNotePage::leastFileBytes,
         [=](S s, int n) {
             (void)s.saveQuickNotes(repeated(least<QuickNotePage>(), n));
             return path(s, PortableStorage::quickNotesFilename);
         }},
        {"world clock", WorldClockZone::leastFileBytes,
         [=](S s, int n) {
             (void)s.saveWorldClockZones(repeated(least<WorldClockZone>(), n));
             return path(s, PortableStorage::worldClockZonesFilename);
         }},
        {"excluded application", json::leastListTextBytes,
         [=](S s, int n) {
             AppSettings a;
             a.clipboardExcludedApps = QStringList(n, QString());
             (void)s.saveAppSettings(a);
             return path(s, PortableStorage::appSettingsFilename);
         }},
        {"hot key", AppSettings::leastHotkeyBytes,
         [=](S s, int n) {
             AppSettings a;
             a.hotkeys.clear();
             for (int i = 0; i < n; ++i)
                 a.hotkeys[QString(i, u'x')] = QString();
             (void)s.saveAppSettings(a);
             return path(s, PortableStorage::appSettingsFilename);
         }},
        {"rate", CurrencyCache::leastRateBytes,
         [=](S s, int n) {
             CurrencyCache c = least<CurrencyCache>();
             for (int i = 0; i < n; ++i)
                 c.rates.insert(QString(i, u'X'), 1);
             (void)s.saveCurrencyCache(c);
             return path(s, PortableStorage::currencyCacheFilename);
         }},
    };
}

} // namespace

// Reading charges every list element and map entry the fewest bytes it takes in a file
// (JsonRoom), to refuse at once a document holding more than its file could. That charge
// must never exceed what the store really writes, or a file a save wrote could not be read.
TEST(FileRoom, NoEntryIsChargedMoreThanItTakesInAFile)
{
    test::TempDataHome home;
    PortableStorage storage(home.path("data"));
    for (const EntryKind& kind : entryKinds()) {
        SCOPED_TRACE(kind.what);
        qint64 sizes[3];
        for (int count = 0; count < 3; ++count)
            sizes[count] = QFileInfo(kind.save(storage, count)).size();
        // The first entry and a further one each take at least the charge.
        EXPECT_LE(kind.leastBytes, sizes[1] - sizes[0]);
        EXPECT_LE(kind.leastBytes, sizes[2] - sizes[1]);
    }
}
