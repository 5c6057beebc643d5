/*
 * Supplies the storage tests with a filled backup record and with helpers to store it and to
 * compare results. sampleBackup builds the record in memory, and saveAll writes its sections
 * through a PortableStorage, one save for each. snapshot then turns a folder into a map, so that a
 * test can compare the disk before and after a step. givesBuiltIns serves lists that carry the
 * current time and so cannot be compared with a fixed value.
 */
#pragma once

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/QuillmoorBackup.hpp"
#include "support/FileContents.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace qm::test {

// In whole seconds, since the store counts a date with a fraction of a second as damage. The
// result of parse is dereferenced unchecked, so the text must stay a valid date.
inline QDateTime sampleDate() { return *IsoDate::parse(u"2025-05-06T07:08:09Z"); }

// One non-default value of everything the store keeps.
inline QuillmoorBackup sampleBackup()
{
    QuillmoorBackup b;
    b.schemaVersion = 1;
    b.exportedAt = sampleDate();
    b.platform = QStringLiteral("linux");

    b.appSettings.updatedAt = sampleDate();
    b.appSettings.language = AppLanguage::fr;
    b.appSettings.enabledModules = {ModuleID::tessel, ModuleID::clipboard};
    b.appSettings.hotkeys = {{QStringLiteral("clipboard"), QStringLiteral("⌃⌥V")}};
    b.appSettings.tesselGridRows = 12;

    TesselPreset preset;
    // Ids are new at each call, so two sample backups are never equal. A test has to keep the one
    // it saved and compare with that.
    preset.id = QUuid::createUuid();
    preset.name = QStringLiteral("Top Half");
    // The spans agree with the name: all 8 of 8 columns and 3 of 6 rows.
    preset.colSpan = 8;
    preset.rowSpan = 3;
    preset.totalCols = 8;
    preset.totalRows = 6;
    preset.hotkey = QStringLiteral("⌃⌥↑");
    preset.updatedAt = sampleDate();
    b.tesselPresets = {preset};

    QuickLinkItem link;
    link.id = QUuid::createUuid();
    link.title = QStringLiteral("Docs");
    link.target = QStringLiteral("https://example.org/docs");
    link.iconName = QStringLiteral("book");
    link.category = QStringLiteral("Reading");
    link.updatedAt = sampleDate();
    b.quickLinks = {link};

    TextSnippet snippet;
    snippet.id = QUuid::createUuid();
    snippet.title = QStringLiteral("Mail");
    snippet.trigger = QStringLiteral(";mail");
    snippet.expansion = QStringLiteral("me@example.org");
    snippet.updatedAt = sampleDate();
    b.snippets = {snippet};

    WorkspaceProfile workspace;
    workspace.id = QUuid::createUuid();
    workspace.name = QStringLiteral("Writing");
    workspace.apps = {QStringLiteral("org.gnome.TextEditor")};
    workspace.urls = {QStringLiteral("https://example.org")};
    workspace.files = {QStringLiteral("/home/me/draft.txt")};
    workspace.updatedAt = sampleDate();
    b.workspaces = {workspace};

    QuickNotePage page;
    page.id = QUuid::createUuid();
    page.dotIndex = 2;
    page.colorHex = QStringLiteral("#7E9F8E");
    page.title = QStringLiteral("Groceries");
    // The line break has to be escaped in JSON, so this text also exercises the way there and
    // back.
    page.content = QStringLiteral("milk\neggs");
    page.updatedAt = sampleDate();
    b.quickNotes = {page};

    b.oneThing.text = QStringLiteral("Ship it");
    b.oneThing.isCompleted = true;
    b.oneThing.updatedAt = sampleDate();

    b.currencyCache.baseCurrency = QStringLiteral("EUR");
    b.currencyCache.rates = {{QStringLiteral("EUR"), 1.0}, {QStringLiteral("USD"), 1.08}};
    b.currencyCache.updatedAt = sampleDate();

    WorldClockZone zone;
    zone.id = QUuid::createUuid();
    zone.cityName = QStringLiteral("Reykjavik");
    zone.timeZoneIdentifier = QStringLiteral("Atlantic/Reykjavik");
    zone.updatedAt = sampleDate();
    b.worldClockZones = {zone};
    return b;
}

// Built-in lists are stamped with the current whole second: a list a load makes up equals
// one the test makes only within the same second, so it is matched against lists made
// just before and just after the load.
template <typename Make, typename Load>::testing::AssertionResult givesBuiltIns(Make&& make, Load&& load)
{
    const auto before = make();
    const auto loaded = load();
    // The second list is made only when the first differs. With before at 10:00:00 and the load at
    // 10:00:01, the first comparison fails and a list made still within 10:00:01 matches. A load
    // slow enough to see the second turn on both sides of it would fail.
    if (loaded == before || loaded == make())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not the built-in list";
}

// Stores every file of a backup, as saves do.
inline void saveAll(PortableStorage& s, const QuillmoorBackup& b)
{
    // A failed ASSERT leaves only this function, not the test that called it, so later files stay
    // unwritten while the caller runs on unless it checks for fatal failures. The backup's own
    // schema version, export date and platform are not saved here.
    ASSERT_FALSE(s.saveAppSettings(b.appSettings));
    ASSERT_FALSE(s.saveTesselPresets(b.tesselPresets));
    ASSERT_FALSE(s.saveQuickLinks(b.quickLinks));
    ASSERT_FALSE(s.saveSnippets(b.snippets));
    ASSERT_FALSE(s.saveWorkspaces(b.workspaces));
    ASSERT_FALSE(s.saveQuickNotes(b.quickNotes));
    ASSERT_FALSE(s.saveOneThing(b.oneThing));
    ASSERT_FALSE(s.saveCurrencyCache(b.currencyCache));
    ASSERT_FALSE(s.saveWorldClockZones(b.worldClockZones));
}

// Every file below `folder` (hidden ones too) with its bytes, to show that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Sorted by path, so two snapshots compare equal whatever order the file system lists its
    // entries in.
    QMap<QString, QByteArray> files;
    // Folders are listed as well, so an empty one that appears or vanishes shows up as a change.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Paths are relative to the folder, so snapshots of two different folders can be compared.
        // A folder is entered as "<dir>" and a file that cannot be opened as "?", so neither drops
        // out of the map.
        files.insert(QDir(folder).relativeFilePath(path),
                     it.fileInfo().isDir() ? QByteArray("<dir>") : (f.open(QIODevice::ReadOnly) ? f.readAll() : "?"));
    }
    return files;
}

} // namespace qm::test
