// The size of the settings file, kept by what each change of the record changes: after every
// kind of change it is the size a save writes, and at the file's limit it lets in what a
// save can write and refuses what it cannot.

#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/SettingsFileRoom.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/TempDataHome.hpp"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

using namespace qm;

namespace {

// Padded to six digits, as in org.example.Application000007, so every name up to 999999 takes the
// same number of bytes in the file. The test at the limit relies on that.
QString app(int i) { return QStringLiteral("org.example.Application%1").arg(i, 6, 10, QLatin1Char('0')); }

QStringList apps(int from, int count)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list << app(i);
    return list;
}

class SettingsFileRoomTest : public ::testing::Test {
protected:
    test::TempDataHome home;
    PortableStorage storage{home.path("Quillmoor")};

    // Measures by really saving. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value; after a failed save the size is still returned.
    qint64 savedSize(const AppSettings& settings)
    {
        EXPECT_FALSE(storage.saveAppSettings(settings));
        return QFileInfo(storage.filePath(PortableStorage::appSettingsFilename)).size();
    }
};

} // namespace

TEST_F(SettingsFileRoomTest, IsTheSizeASaveWritesAfterEveryChange)
{
    AppSettings settings;
    settings.language = AppLanguage::zhHant;
    settings.hotkeys["tessel"] = QStringLiteral("⌃⌥⇧T");
    settings.clipboardExcludedApps = apps(0, 3);
    // One room lives through all the changes below, so each answer builds on what it kept from the
    // record before.
    SettingsFileRoom room(settings);
    EXPECT_EQ(room.bytes(settings), savedSize(settings)) << "measured";

    // The rows run in order on the same record and depend on it: "one in the middle" needs the
    // three applications from above. The first row's text holds a slash, a backslash, a quote, a
    // control character and a letter outside ASCII, so its size in the file is not its count of
    // characters.
    const struct {
        const char* what;
        std::function<void(AppSettings&)> change;
    } changes[] = {
        {"an application appended", [](AppSettings& s) { s.clipboardExcludedApps << QStringLiteral("a/b\\c\"d\u0001é"); }},
        {"one in the middle removed", [](AppSettings& s) { s.clipboardExcludedApps.removeAt(1); }},
        {"the first replaced", [](AppSettings& s) { s.clipboardExcludedApps[0] = QString(TextLimits::target, u'x'); }},
        {"another setting changed", [](AppSettings& s) { s.clipboardMaxItems = 50000; }},
        {"both at once",
         [](AppSettings& s) {
             // The list and the rest of the record change between two measurements, so neither may
             // hide the other.
             s.hotkeys.erase(QStringLiteral("tessel"));
             s.clipboardExcludedApps.insert(1, app(7));
         }},
        {"all removed", [](AppSettings& s) { s.clipboardExcludedApps.clear(); }},
        {"added to none", [](AppSettings& s) { s.clipboardExcludedApps << app(8); }},
        {"replaced whole", [](AppSettings& s) { s.clipboardExcludedApps = apps(100, 50); }},
        {"an equal list of other strings", [](AppSettings& s) { s.clipboardExcludedApps = apps(100, 50); }},
    };
    for (const auto& c : changes) {
        c.change(settings);
        EXPECT_EQ(room.bytes(settings), savedSize(settings)) << c.what;
    }
}

TEST_F(SettingsFileRoomTest, AtTheLimitLetsInWhatASaveCanWriteAndNothingMore)
{
    // The most applications of this length the file takes, found by encoding it whole.
    AppSettings settings;
    // Leaves its trial list in settings, which is why the list is set again after the search.
    const auto fitsWhole = [&](int count) {
        settings.clipboardExcludedApps = apps(0, count);
        return storage.fitsInFile(PortableStorage::appSettingsFilename, settings);
    };
    int low = 0;
    int high = 1 << 16;
    // Low is taken to fit and high not to, starting from 0 and 65536, so the first trial is 32768.
    // The search ends with high at low + 1, which makes low the largest count that fits.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fitsWhole(middle) ? low : high) = middle;
    }
    // One application short of the limit, so that the next one added brings the list to exactly
    // low.
    settings.clipboardExcludedApps = apps(0, low - 1);
    SettingsFileRoom room(settings);

    settings.clipboardExcludedApps << app(low - 1);
    EXPECT_TRUE(room.fits(settings)) << "the last one that fits";
    settings.clipboardExcludedApps << app(low);
    EXPECT_FALSE(room.fits(settings)) << "one more than the file takes";
    // Back to low entries, now numbers 1 to low. A refusal must not stick once the record is small
    // enough again.
    settings.clipboardExcludedApps.removeFirst();
    EXPECT_TRUE(room.fits(settings)) << "one for one of the same size";
    const AppSettings::HotkeyMap hotkeys = settings.hotkeys;
    settings.hotkeys[QStringLiteral("tessel")] = QString(TextLimits::shortcut, u'x');
    EXPECT_FALSE(room.fits(settings)) << "the rest of the record grew by more than an application";
    settings.hotkeys = hotkeys;

    // One character over the limit for a target, so there is no size to give and bytes() returns
    // no value, however much room the file has.
    settings.clipboardExcludedApps = {QString(TextLimits::target + 1, u'x')};
    EXPECT_FALSE(room.bytes(settings)) << "a text no save writes";
    // The room must recover from a record it could not measure.
    settings.clipboardExcludedApps = {app(1)};
    EXPECT_TRUE(room.fits(settings)) << "and then one it writes";
}
