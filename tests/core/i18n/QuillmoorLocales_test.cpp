/*
 * Checks the text tables that the manager reads: which keys they hold, how the base and channel
 * lists merge into one table, and rules for the wording. Most tests walk the languages and fetch
 * each table by reference, then compare its texts with the English ones or with a fixed rule. The
 * placeholder test also uses the plural rules, to find the forms that stand for a single number.
 * The last test asks for one table from several threads at once.
 */
#include "PluralForms.hpp"
#include "core/I18n/QuillmoorLocales.hpp"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace qm;

namespace {

// Keys that callers look up by exact spelling. The number of entries is asserted below, so adding
// or removing one means changing both counts there.
const QStringList kAllKeys = {
    "app.name",
    "app.tagline",
    "category.windowAndWorkspace.title",
    "category.inputAndHistory.title",
    "category.screenAndCapture.title",
    "category.desktopEfficiency.title",
    "module.tessel.title",
    "module.tessel.subtitle",
    "module.quicklink.title",
    "module.quicklink.subtitle",
    "module.clipboard.title",
    "module.clipboard.subtitle",
    "module.snippets.title",
    "module.snippets.subtitle",
    "module.screenshot.title",
    "module.screenshot.subtitle",
    "module.fileshelf.title",
    "module.fileshelf.subtitle",
    "module.workspaces.title",
    "module.workspaces.subtitle",
    "module.menubar.title",
    "module.menubar.subtitle",
    "module.alttab.title",
    "module.alttab.subtitle",
    "module.keepawake.title",
    "module.keepawake.subtitle",
    "module.quicknotes.title",
    "module.quicknotes.subtitle",
    "module.utilities.title",
    "module.utilities.subtitle",
    "module.recorder.title",
    "module.recorder.subtitle",
    "module.recorder.export_title",
    "ui.control_center.title",
    "ui.control_center.active_modules",
    "ui.control_center.enable_all",
    "ui.control_center.open_palette",
    "ui.control_center.settings",
    "ui.control_center.quit",
    "ui.command_palette.placeholder",
    "ui.command_palette.empty",
    "ui.command_palette.no_results",
    "ui.command_palette.hint_enter",
    "ui.command_palette.hint_esc",
    "ui.settings.title",
    "ui.settings.general",
    "ui.settings.overview",
    "ui.settings.shortcut_not_registered",
    "ui.settings.modules",
    "ui.settings.shortcuts",
    "ui.settings.language",
    "ui.settings.launch_at_login",
    "ui.settings.grid_size",
    "ui.onboarding.welcome",
    "ui.onboarding.subtitle",
    "ui.onboarding.get_started",
    "ui.onboarding.continue",
    "ui.permissions.title",
    "ui.permissions.accessibility",
    "ui.permissions.accessibility_desc",
    "ui.permissions.screen_recording",
    "ui.permissions.screen_recording_desc",
    "ui.permissions.grant",
    "ui.permissions.granted",
    "ui.backup.title",
    "ui.backup.export",
    "ui.backup.import",
    "ui.backup.export_success",
    "ui.backup.import_success",
    "ui.storage.no_room",
    "ui.hud.copied_to_clipboard",
    "ui.clipboard.pinned_fill_limit",
    "ui.settings.shortcut_in_use",
    "ui.settings.shortcut_refused_advice",
    "ui.hotkey.conflict_toast",
    "ui.hotkey.conflicts_toast",
    "ui.permissions.available",
    "ui.permissions.problem.wayland",
    "ui.permissions.problem.no_display",
    "ui.permissions.problem.xwayland",
    "ui.permissions.problem.no_xtest",
    "ui.permissions.problem.no_window_manager",
    "ui.permissions.problem.screen_unreadable",
    "ui.storage.set_aside",
    "ui.startup.no_x11_display",
    "ui.startup.x11_display_unreachable",
    "ui.startup.platform_not_x11",
    "Finder",
};

// The one key that comes from the channel list; the base list must not hold it.
const QString kChannelKey = QStringLiteral("ui.onboarding.subtitle");

QString name(AppLanguage language) { return rawValue(language); }

// Collects the placeholders with their braces. Being a set, it ignores order and repeats, so a
// translation may move `{name}` or use it twice. The pattern allows no brace inside, so "{{x}}"
// yields "{x}".
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{[^{}]*\\}"));
    QSet<QString> found;
    // There is no increment because `next()` moves the iterator on.
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

QString toQString(std::u16string_view text)
{
    // char16_t and QChar have the same size, so the text can be read in place. The length is
    // passed because a view need not end in a null, and the constructor copies, so the result does
    // not depend on the view.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

} // namespace

TEST(QuillmoorLocales, EveryMergedTableHoldsTheListedKeys)
{
    // Later texts join these; that every language has each of them is LocaleCoverage's.
    ASSERT_EQ(kAllKeys.size(), 88);
    const QSet<QString> expected(kAllKeys.cbegin(), kAllKeys.cend());
    // The set drops repeats, so a key listed twice would leave it smaller than the list.
    ASSERT_EQ(expected.size(), 88);
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(name(language).toStdString());
        const TextTable& table = QuillmoorLocales::table(language);
        for (const QString& key : kAllKeys)
            EXPECT_TRUE(table.contains(key)) << key.toStdString();
    }
}

TEST(QuillmoorLocales, SystemSharesTheEnglishTable)
{
    // Contents are compared, not addresses. The next line keeps the check from passing merely
    // because one table serves every language.
    EXPECT_EQ(QuillmoorLocales::table(AppLanguage::system), QuillmoorLocales::table(AppLanguage::en));
    EXPECT_NE(QuillmoorLocales::table(AppLanguage::de), QuillmoorLocales::table(AppLanguage::en));
}

TEST(QuillmoorLocales, ChannelListsCarryOnlyTheOnboardingSubtitle)
{
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(name(language).toStdString());
        const TextEntries base = QuillmoorLocales::baseEntries(language);
        const TextEntries channel = QuillmoorLocales::channelEntries(language);
        // Stops the test before `channel[0]` is read from an empty list.
        ASSERT_EQ(channel.size(), 1u);
        // The sum matches only when no key repeats within or across the lists, because a repeated
        // key takes one place in the merged table.
        EXPECT_EQ(base.size() + channel.size(), static_cast<size_t>(QuillmoorLocales::table(language).size()));
        EXPECT_EQ(toQString(channel[0].key), kChannelKey);
        // The sum above only shows that something repeats; this set names the key.
        QSet<QString> seen;
        for (const TextEntry& entry : base) {
            const QString key = toQString(entry.key);
            EXPECT_NE(key, kChannelKey);
            EXPECT_FALSE(seen.contains(key)) << "twice: " << key.toStdString();
            seen.insert(key);
        }
        EXPECT_EQ(QuillmoorLocales::table(language).value(kChannelKey), toQString(channel[0].text));
    }
}

TEST(QuillmoorLocales, NoTextIsEmptyOrPadded)
{
    for (AppLanguage language : allAppLanguages) {
        const TextTable& table = QuillmoorLocales::table(language);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            EXPECT_FALSE(it.value().isEmpty()) << name(language).toStdString() << " " << it.key().toStdString();
            // Trimming strips whitespace at both ends, line breaks included, so any difference
            // means the text was padded.
            EXPECT_EQ(it.value().trimmed(), it.value())
                << name(language).toStdString() << " " << it.key().toStdString();
        }
    }
}

TEST(QuillmoorLocales, TranslationsKeepTheEnglishPlaceholders)
{
    const TextTable& english = QuillmoorLocales::table(AppLanguage::en);
    // A plural form English lacks ("few") holds what the English "other" form holds.
    const auto englishText = [&english](const QString& key) {
        if (english.contains(key))
            return english.value(key);
        // Swaps the last part of the key: "module.workspaces.count.files.few" is compared with
        // "module.workspaces.count.files.other". If English lacks that key too, the result is
        // empty and the translation may hold no placeholder.
        return english.value(key.left(key.lastIndexOf(u'.')) + QStringLiteral(".other"));
    };
    for (AppLanguage language : supportedLanguages()) {
        const TextTable& table = QuillmoorLocales::table(language);
        // Worked out once per language, since it runs the rule over more than a thousand numbers.
        const std::map<QString, int> numbersPerForm = test::numbersPerPluralForm(language);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const QSet<QString> held = placeholders(it.value());
            // From here `english` means this set and hides the table of the same name; the lambda
            // still refers to the table.
            const QSet<QString> english = placeholders(englishText(it.key()));
            // A form that stands for one number alone may say it in words (the Arabic
            // "ثانية واحدة", "ثانيتان") instead of showing it.
            const auto form = numbersPerForm.find(it.key().section(u'.', -1));
            // German "one" stands for 1 alone and may leave out the number, but French "one"
            // stands for 0 and 1 and must show it. Even in the exempt case the placeholders must
            // be a subset of the English ones, so an invented one still fails. Keys whose last
            // part is no plural form take the strict comparison below.
            if (form != numbersPerForm.end() && form->second == 1 && english.contains(held)) {
                continue;
            }
            EXPECT_EQ(held, english) << name(language).toStdString() << " " << it.key().toStdString();
        }
    }
}

TEST(QuillmoorLocales, FileNamesInRightToLeftTextsAreIsolated)
{
    // Otherwise the leading dot of ".quillmoor-backup.json" shows at the far end, and the
    // head of "org.gnome.Terminal" parts from its tail: the whole name is one isolate.
    static const QRegularExpression fileName(
        QStringLiteral("(.?)([A-Za-z0-9-]*\\.[A-Za-z0-9-]+(?:\\.[A-Za-z0-9]+)+)(.?)"));
    for (AppLanguage language : supportedLanguages()) {
        if (!isRTL(language))
            continue;
        const TextTable& table = QuillmoorLocales::table(language);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            // The pattern needs two dots, so ".quillmoor-backup.json" and "org.gnome.Terminal"
            // match but "notes.txt" does not. Groups 1 and 3 hold the characters directly around
            // the name. For an unmarked name they hold something else or nothing, and the checks
            // fail.
            for (const auto& match : fileName.globalMatch(it.value())) {
                // U+2066 opens a left-to-right isolate and U+2069 closes it; both must touch the
                // name, with no space between.
                EXPECT_EQ(match.captured(1), QString(QChar(0x2066))) << it.key().toStdString();
                EXPECT_EQ(match.captured(3), QString(QChar(0x2069))) << it.key().toStdString();
            }
        }
    }
}

TEST(QuillmoorLocales, ProductAndModuleNamesStayUntranslated)
{
    struct Rule {
        const char* key;
        const char* mustContain;
    };
    // Only containment is asked for, because the translated sentence around the name differs by
    // language. `app.name` is compared as a whole below.
    const Rule rules[] = {
        {"module.tessel.title", "Tessel"},
        {"ui.settings.grid_size", "Tessel"},
        {"ui.permissions.accessibility_desc", "Tessel"},
        {"ui.onboarding.welcome", "Quillmoor"},
        {"ui.control_center.quit", "Quillmoor"},
        {"ui.backup.export", ".quillmoor-backup.json"},
    };
    for (AppLanguage language : allAppLanguages) {
        const TextTable& table = QuillmoorLocales::table(language);
        EXPECT_EQ(table.value("app.name"), "Quillmoor") << name(language).toStdString();
        for (const Rule& rule : rules)
            EXPECT_TRUE(table.value(rule.key).contains(rule.mustContain))
                << name(language).toStdString() << " " << rule.key;
    }
}

TEST(QuillmoorLocales, OtherLanguagesAreTranslatedNotCopied)
{
    const TextTable& english = QuillmoorLocales::table(AppLanguage::en);
    // A sample of phrases whose wording should differ from English in each language. Names such as
    // `app.name` are identical everywhere and would fail here.
    const char* keys[] = {"ui.settings.title",          "ui.onboarding.welcome",     "ui.command_palette.no_results",
                          "ui.hud.copied_to_clipboard", "module.keepawake.subtitle", "ui.onboarding.subtitle"};
    for (AppLanguage language : supportedLanguages()) {
        if (language == AppLanguage::en)
            continue;
        for (const char* key : keys)
            EXPECT_NE(QuillmoorLocales::table(language).value(key), english.value(key))
                << name(language).toStdString() << " " << key;
    }
}

TEST(QuillmoorLocales, EnglishTextsThatCallersShow)
{
    const TextTable& english = QuillmoorLocales::table(AppLanguage::en);
    // Pins the exact English wording, so rewording one of these texts means changing its row as
    // well.
    const std::pair<const char*, const char*> rows[] = {
        {"ui.settings.title", "Settings"},
        {"ui.hud.copied_to_clipboard", "Copied to Clipboard"},
        {"ui.command_palette.hint_esc", "Close"},
        {"module.alttab.title", "Window Switcher"},
        {"module.alttab.subtitle", "Visual Alt-Tab window switcher with live thumbnails"},
        {"category.windowAndWorkspace.title", "Window & Workspace"},
        {"ui.backup.export", "Export Backup (.quillmoor-backup.json)"},
    };
    for (const auto& [key, text] : rows)
        EXPECT_EQ(english.value(key), QString::fromUtf8(text)) << key;
}

TEST(QuillmoorLocales, NoTextPromisesAnotherPlatform)
{
    // The search respects case and also finds parts of words: "Dock" would be found in "Docker"
    // but not in "dock". Only texts are searched, so the key "Finder" is no breach.
    const QStringList foreign = {"macOS", "System Settings", "Apple", "Dock"};
    for (AppLanguage language : allAppLanguages) {
        const TextTable& table = QuillmoorLocales::table(language);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            for (const QString& word : foreign)
                EXPECT_FALSE(it.value().contains(word))
                    << name(language).toStdString() << " " << it.key().toStdString();
        }
    }
}

TEST(QuillmoorLocales, TablesAreBuiltOnceAcrossThreads)
{
    // One slot per thread, all created before the first thread starts. The vector never grows
    // while they run, and each thread writes only its own element, so no lock is needed.
    std::vector<const TextTable*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // `i` is captured by value because the loop goes on changing it while the threads run.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &QuillmoorLocales::table(AppLanguage::ja); });
    // All threads are joined before `seen` is read, which makes their writes visible here;
    // destroying a thread that was not joined would end the process.
    for (std::thread& thread : threads)
        thread.join();
    // Equal addresses show that the eight threads and this one got the same table, not equal
    // copies.
    for (const TextTable* table : seen)
        EXPECT_EQ(table, &QuillmoorLocales::table(AppLanguage::ja));
}
