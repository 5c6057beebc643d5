/*
 * Checks how the language manager turns a choice plus the system's ordered language tags into the
 * language shown, and how it then looks up, fills, counts and marks texts in it. The resolve tests
 * call the static function directly. The others build a manager, mostly over a provider with known
 * tags, so that the machine's own locale cannot change the result. Signal spies are attached after
 * construction and therefore count only what later calls change. Lookup, filling and counting go
 * by the resolved language, not by the choice.
 */
#include "I18nTestPrinters.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// The lambda holds its own copy of the tags, so the provider outlives the argument and returns the
// same list however often it is asked. With `fixed({})` a choice of `system` resolves to English.
LocalizationManager::PreferredLanguagesProvider fixed(QStringList tags)
{
    return [tags] { return tags; };
}

} // namespace

TEST(LocalizationResolve, SystemFollowsTheFirstUsableTag)
{
    struct Row {
        QStringList tags;
        AppLanguage expected;
    };
    // Tags are tried in order and an unsupported one is skipped: {"nb-NO", "de-AT"} passes over
    // the first and gives German. Case, `_` or `-`, stray separators and an encoding suffix make
    // no difference, so "de_DE.UTF-8" is German. A script tag alone is not enough: "yue-Hant-HK"
    // ends in English because its language is not "zh". A list with no usable tag, or with none at
    // all, gives English.
    const Row rows[] = {
        {{"zh-Hant"}, AppLanguage::zhHant},
        {{"zh-Hant-TW"}, AppLanguage::zhHant},
        {{"zh-TW"}, AppLanguage::zhHant},
        {{"zh-HK"}, AppLanguage::zhHant},
        {{"zh-MO"}, AppLanguage::zhHant},
        {{"ZH_tw"}, AppLanguage::zhHant},
        {{"zh-Hans"}, AppLanguage::zhHans},
        {{"zh-Hans-HK"}, AppLanguage::zhHans},
        {{"zh-CN"}, AppLanguage::zhHans},
        {{"zh_CN"}, AppLanguage::zhHans},
        {{"zh-SG"}, AppLanguage::zhHans},
        {{"zh"}, AppLanguage::zhHans},
        {{"ZH"}, AppLanguage::zhHans},
        {{"zh-Hans-TW"}, AppLanguage::zhHans}, // the script decides, not the region
        {{"zh-Hant-CN"}, AppLanguage::zhHant},
        {{"zh-CN-x-zh-TW"}, AppLanguage::zhHant}, // both families named: Traditional wins
        {{"pt-BR"}, AppLanguage::pt},
        {{"en_US"}, AppLanguage::en},
        {{"en-GB"}, AppLanguage::en},
        {{"de_DE.UTF-8"}, AppLanguage::de},
        {{"-ja-"}, AppLanguage::ja},
        {{"AR"}, AppLanguage::ar},
        {{"nb-NO", "de-AT"}, AppLanguage::de},
        {{"", "fr"}, AppLanguage::fr},
        {{"yue-Hant-HK"}, AppLanguage::en},
        {{"zh-Latn"}, AppLanguage::en}, // neither script family, and "zh" alone only when exact
        {{"xx"}, AppLanguage::en},
        {{"system"}, AppLanguage::en},
        {{"zh-hant"}, AppLanguage::zhHant},
        {{}, AppLanguage::en},
    };
    for (const Row& row : rows) {
        // The tags are printed with the failure, since the two languages alone would not tell
        // which row broke.
        EXPECT_EQ(LocalizationManager::resolve(AppLanguage::system, row.tags), row.expected)
            << row.tags.join(',').toStdString();
    }
}

TEST(LocalizationResolve, ChosenLanguageWins)
{
    // An explicit choice needs no tags, so the empty list must not turn it into English.
    EXPECT_EQ(LocalizationManager::resolve(AppLanguage::ja, {}), AppLanguage::ja);
    EXPECT_EQ(LocalizationManager::resolve(AppLanguage::ja, {"de-DE"}), AppLanguage::ja);
    // "zh-TW" would give zhHant under `system`, so another language that let the tag through would
    // fail here.
    for (AppLanguage language : supportedLanguages())
        EXPECT_EQ(LocalizationManager::resolve(language, {"zh-TW"}), language);
}

TEST(LocalizationManager, FollowsTheSystemUntilAChoiceIsMade)
{
    // With neither a language nor a settings record the choice is `system`, and the provider's
    // "fr-FR" decides what is shown.
    LocalizationManager manager(std::nullopt, nullptr, fixed({"fr-FR"}));
    EXPECT_EQ(manager.currentLanguage(), AppLanguage::system);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::fr);
    EXPECT_FALSE(manager.isRTL());

    QSignalSpy current(&manager, &LocalizationManager::currentLanguageChanged);
    QSignalSpy resolved(&manager, &LocalizationManager::resolvedLanguageChanged);

    manager.setCurrentLanguage(AppLanguage::ar);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::ar);
    EXPECT_TRUE(manager.isRTL());
    // ASSERT rather than EXPECT: with no signal recorded, `at(0)` below would read past the end of
    // an empty list.
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).value<AppLanguage>(), AppLanguage::ar);
    ASSERT_EQ(resolved.count(), 1);
    EXPECT_EQ(resolved.at(0).at(0).value<AppLanguage>(), AppLanguage::ar);

    // Going back changes both values, the choice from ar to `system` and the result from Arabic to
    // French, so each spy goes from 1 to 2.
    manager.setCurrentLanguage(AppLanguage::system);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::fr);
    EXPECT_FALSE(manager.isRTL());
    EXPECT_EQ(current.count(), 2);
    EXPECT_EQ(resolved.count(), 2);
}

TEST(LocalizationManager, SignalsOnlyRealChanges)
{
    LocalizationManager manager(AppLanguage::de, nullptr, fixed({"en-US"}));
    QSignalSpy current(&manager, &LocalizationManager::currentLanguageChanged);
    QSignalSpy resolved(&manager, &LocalizationManager::resolvedLanguageChanged);

    // Neither the choice nor the resolved language moves, so neither signal may fire.
    manager.setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(resolved.count(), 0);

    manager.setCurrentLanguage(AppLanguage::en);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(resolved.count(), 1);

    // `system` resolves to the English already shown: the choice changed, the texts did not.
    manager.setCurrentLanguage(AppLanguage::system);
    EXPECT_EQ(current.count(), 2);
    EXPECT_EQ(resolved.count(), 1);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::en);
}

TEST(LocalizationManager, AssigningTheSameChoiceAsksTheSystemAgain)
{
    QStringList tags = {"ja-JP"};
    int asked = 0;
    // `tags` is captured by reference, so assigning to it later acts like the user changing the
    // system's language list while the manager is alive.
    LocalizationManager manager(std::nullopt, nullptr, [&] {
        ++asked;
        return tags;
    });
    // Construction asks the provider once. Reading the resolved language on the next line uses the
    // stored result, or the count further down would exceed 2.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::ja);

    QSignalSpy current(&manager, &LocalizationManager::currentLanguageChanged);
    QSignalSpy resolved(&manager, &LocalizationManager::resolvedLanguageChanged);
    tags = {"ko-KR"};
    // The choice is `system` before and after, yet the result moves from ja to ko, so only the
    // resolved signal fires. Returning early on an equal choice would miss the new list.
    manager.setCurrentLanguage(AppLanguage::system);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::ko);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(resolved.count(), 1);
}

TEST(LocalizationManager, DefaultsToSystemAndTheSystemList)
{
    LocalizationManager manager;
    EXPECT_EQ(manager.currentLanguage(), AppLanguage::system);
    // The machine's list is unknown here, so the expected value is computed from the same list
    // instead of being written out.
    EXPECT_EQ(manager.resolvedLanguage(),
              LocalizationManager::resolve(AppLanguage::system, LocalizationManager::systemPreferredLanguages()));
    EXPECT_NE(manager.resolvedLanguage(), AppLanguage::system);
}

TEST(LocalizationManager, AnEmptyProviderMeansEnglish)
{
    // This provider wraps no function, so the manager has to notice that before calling it. The
    // outcome equals that of an empty tag list.
    LocalizationManager manager(std::nullopt, nullptr, LocalizationManager::PreferredLanguagesProvider());
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::en);
}

TEST(LocalizationManager, LooksTextsUpInTheResolvedLanguage)
{
    LocalizationManager manager(std::nullopt, nullptr, fixed({"en-US"}));
    EXPECT_EQ(manager.string("ui.settings.title"), "Settings");
    // An unknown key comes back as its own text. The placeholder tests below rely on this and pass
    // whole templates as keys.
    EXPECT_EQ(manager.string("no.such.key"), "no.such.key");
    EXPECT_EQ(manager.string(""), "");

    manager.setLanguage(AppLanguage::de, false);
    EXPECT_EQ(manager.string("ui.settings.title"), "Einstellungen");
    // This text comes from the channel list, not the base list, so the lookup must go through the
    // merged table.
    EXPECT_EQ(manager.string("ui.onboarding.subtitle"),
              QuillmoorLocales::table(AppLanguage::de).value("ui.onboarding.subtitle"));
    EXPECT_EQ(manager.string("app.name"), "Quillmoor");
    // Keys match by exact case, so the upper-case spelling counts as unknown and is returned
    // unchanged.
    EXPECT_EQ(manager.string("UI.SETTINGS.TITLE"), "UI.SETTINGS.TITLE");

    manager.setLanguage(AppLanguage::zhHant, false);
    EXPECT_EQ(manager.string("ui.settings.title"), QString::fromUtf8("設定"));
}

TEST(LocalizationManager, FillsPlaceholders)
{
    LocalizationManager manager(AppLanguage::en, nullptr, fixed({}));
    struct Row {
        QString key;
        LocalizationManager::Replacements replacements;
        QString expected;
    };
    // Apart from "ui.settings.title" these keys are templates that come back as text and are then
    // filled. Names match exactly, so `{Name}` ignores a value for `name`, and a placeholder
    // without a value stays visible. `{}` is a placeholder with an empty name. In "{{x}}" only the
    // inner `{x}` is replaced, which leaves "{y}".
    const Row rows[] = {
        {"Hello {name}", {{"name", "Ada"}}, "Hello Ada"},
        {"{n} of {n}", {{"n", "3"}}, "3 of 3"},
        {"Hello {name}", {{"other", "x"}}, "Hello {name}"},
        {"Hello {name}", {}, "Hello {name}"},
        {"Hello {Name}", {{"name", "Ada"}}, "Hello {Name}"},
        {"{a}", {{"a", "{a}{a}"}}, "{a}{a}"}, // a value is inserted once, never re-expanded by itself
        {"{}", {{"", "empty"}}, "empty"},
        {"ui.settings.title", {{"title", "x"}}, "Settings"},
        {"{{x}}", {{"x", "y"}}, "{y}"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(manager.string(row.key, row.replacements), row.expected) << row.key.toStdString();
}

TEST(LocalizationManager, RightToLeftKeepsFilledValuesAndLatinRunsWhole)
{
    // Unicode isolates: U+2066 forces left-to-right, U+2068 takes the direction from the first
    // strong character inside, and U+2069 closes either one.
    const QChar lri(0x2066), fsi(0x2068), pdi(0x2069);
    LocalizationManager arabic(AppLanguage::ar, nullptr, fixed({}));
    // A filled value may be in any script, so it gets the isolate that finds its own direction;
    // `leftToRight` is told the direction and uses the forced one.
    EXPECT_EQ(arabic.string("{shortcut} x", {{"shortcut", "Super+,"}}), fsi + QString("Super+,") + pdi + " x");
    EXPECT_EQ(arabic.leftToRight(".quillmoor-backup.json"), lri + QString(".quillmoor-backup.json") + pdi);
    // An empty text stays empty instead of becoming a bare pair of marks.
    EXPECT_EQ(arabic.leftToRight(""), "");

    // Left-to-right texts stay exactly as they were: they need no marks.
    LocalizationManager english(AppLanguage::en, nullptr, fixed({}));
    EXPECT_EQ(english.string("{shortcut} x", {{"shortcut", "Super+,"}}), "Super+, x");
    EXPECT_EQ(english.leftToRight("Super+,"), "Super+,");
}

TEST(LocalizationManager, AFilledValueIsNeverReadForPlaceholdersAgain)
{
    // Values that hold placeholders come out as they are, whichever name comes first and
    // however the caller built the mapping.
    LocalizationManager manager(AppLanguage::en, nullptr, fixed({}));
    // Replacing `a` and then `b` over the whole text would give "B-B". One pass over the template
    // leaves the inserted "{b}" alone and gives "{b}-B".
    LocalizationManager::Replacements forward;
    forward.insert("a", "{b}");
    forward.insert("b", "B");
    EXPECT_EQ(manager.string("{a}-{b}", forward), "{b}-B");

    // The mirror case: replacing `b` first and then `a` would give "A-A".
    LocalizationManager::Replacements backward;
    backward.insert("b", "{a}");
    backward.insert("a", "A");
    EXPECT_EQ(manager.string("{a}-{b}", backward), "A-{a}");
    // The count is filled in the same pass as the named values, so a value of "{count}" stays
    // literal whether it stands before or after the number.
    EXPECT_EQ(manager.plural("{count} {name}", 2, {{"name", "{count}"}}), "2 {count}");
    EXPECT_EQ(manager.plural("{name} {count}", 2, {{"name", "{count}"}}), "{count} 2");

    // Twenty names form a ring, k0 to k1 and on to k19 back to k0. The mapping is the same in each
    // round; only the name inserted first differs, so the result may not depend on insertion
    // order.
    for (int i = 0; i < 20; ++i) {
        LocalizationManager::Replacements many;
        for (int n = 19; n >= 0; --n)
            many.insert(QStringLiteral("k%1").arg((n + i) % 20), QStringLiteral("{k%1}").arg((n + i + 1) % 20));
        // Exactly one step along the ring: a second look at the inserted text would move on to
        // "{k2}".
        EXPECT_EQ(manager.string("{k0}", many), "{k1}");
    }
}

TEST(LocalizationManager, CountsInTheFormsOfTheResolvedLanguage)
{
    const QChar isolate(0x2068), pop(0x2069);
    struct Row {
        AppLanguage language;
        long long count;
        QString expected;
    };
    // Arabic says 1 and 2 in words, so no number and no isolate marks appear, while 100 is shown
    // and wrapped. The count is written without grouping, as in "1000000 de fichiers", unlike the
    // result of `number`.
    const Row rows[] = {
        {AppLanguage::en, 0, "0 files"},
        {AppLanguage::en, 1, "1 file"},
        {AppLanguage::en, 2, "2 files"},
        {AppLanguage::ru, 1, "1 файл"},
        {AppLanguage::ru, 3, "3 файла"},
        {AppLanguage::ru, 11, "11 файлов"},
        {AppLanguage::pl, 22, "22 pliki"},
        {AppLanguage::pl, 25, "25 plików"},
        {AppLanguage::fr, 0, "0 fichier"},
        {AppLanguage::fr, 1000000, "1000000 de fichiers"},
        {AppLanguage::ja, 1, "1 個のファイル"},
        {AppLanguage::zhHans, 1, "1 个文件"},
        {AppLanguage::ar, 1, "ملف واحد"},
        {AppLanguage::ar, 2, "ملفان"},
        {AppLanguage::ar, 100, isolate + QString("100") + pop + " ملف"},
    };
    for (const Row& row : rows) {
        const LocalizationManager manager(row.language, nullptr, fixed({}));
        EXPECT_EQ(manager.plural("module.workspaces.count.files", row.count), row.expected)
            << rawValue(row.language).toStdString() << " " << row.count;
    }
}

TEST(LocalizationManager, APluralKeyNoTableHoldsComesBackWithItsPlaceholdersFilled)
{
    const LocalizationManager manager(AppLanguage::de, nullptr, fixed({}));
    // The key itself serves as the template, and both the count and the named value are still
    // filled in.
    EXPECT_EQ(manager.plural("no.such.{count}.{name}", 3, {{"name", "x"}}), "no.such.3.x");
}

TEST(LocalizationManager, NumbersAreGroupedTheWayTheLanguageWritesThem)
{
    struct Row {
        AppLanguage language;
        QString expected;
    };
    // `system` with no tags groups like English. Hindi groups the last three digits and then
    // pairs, so 1048576 becomes "10,48,576". Arabic is expected with Western digits and commas.
    const Row rows[] = {
        {AppLanguage::en, "1,048,576"}, {AppLanguage::system, "1,048,576"}, {AppLanguage::de, "1.048.576"},
        {AppLanguage::ar, "1,048,576"}, {AppLanguage::hi, "10,48,576"},     {AppLanguage::zhHant, "1,048,576"},
    };
    for (const Row& row : rows) {
        const LocalizationManager manager(row.language, nullptr, fixed({}));
        EXPECT_EQ(manager.number(1048576), row.expected) << rawValue(row.language).toStdString();
    }
}
