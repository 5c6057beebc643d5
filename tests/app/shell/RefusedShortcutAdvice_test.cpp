// A settings page whose shortcut the desktop refused sends the user to the README. Those
// of our default shortcuts that a stock Openbox binds itself must be freed there by name.

#include "app/Modules/Tessel/TesselPresets.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// A key as Openbox names it ("C-A-Left", "A-space"), its modifiers in one order, any case.
QString openboxForm(const QStringList& modifiers, const QString& key)
{
    // Only the modifiers are sorted and the key is added afterwards, so it stays last: "C-A-Left"
    // and "A-C-left" both become "A-C-left".
    QStringList sorted = modifiers;
    sorted.sort();
    sorted << key.toLower();
    return sorted.join(QLatin1Char('-'));
}

// "Ctrl+Alt+Left" in Openbox's letters.
QString openboxForm(const QString& shown)
{
    static const QHash<QString, QString> letters = {{QStringLiteral("Ctrl"), QStringLiteral("C")},
                                                    {QStringLiteral("Alt"), QStringLiteral("A")},
                                                    {QStringLiteral("Shift"), QStringLiteral("S")},
                                                    {QStringLiteral("Super"), QStringLiteral("W")}};
    QStringList parts = shown.split(QLatin1Char('+'));
    // The last part is the key and those before it are modifiers. The split gives at least one
    // part even for an empty text, so there is one to take. A modifier without a letter in the
    // table goes through unchanged.
    const QString key = parts.takeLast();
    QStringList modifiers;
    for (const QString& part : parts)
        modifiers << letters.value(part, part);
    return openboxForm(modifiers, key);
}

// Gathers the modules' shortcuts and those of both preset lists, leaving out presets without a
// hotkey. Duplicates stay in, which only repeats a lookup in the test.
QStringList defaultShortcuts()
{
    QStringList all;
    for (ModuleID id : allModuleIDs)
        all << ModuleCatalog::descriptor(id).defaultShortcutDisplay;
    for (const QList<TesselPreset>& presets : {TesselPresets::curatedDefaultPresets(), TesselPreset::defaultPresets()})
        for (const TesselPreset& preset : presets)
            if (preset.hotkey)
                all << *preset.hotkey;
    return all;
}

// Indexes the stock key bindings by their normal form, looks up each default shortcut there, and
// wants the README to quote each one found. The result depends on the machine: where the stock
// file cannot be opened, the test is skipped.
TEST(RefusedShortcutAdvice, TheReadmeFreesEveryDefaultShortcutAStockOpenboxHolds)
{
    QFile stock(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (!stock.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no Openbox here";
    QHash<QString, QString> bound; // Openbox's form -> the key as its rc.xml writes it
    // Matches only where key is the first attribute, one space after the element's name.
    static const QRegularExpression keybind(QStringLiteral("<keybind key=\"([^\"]+)\""));
    for (const auto& match : keybind.globalMatch(QString::fromUtf8(stock.readAll()))) {
        QStringList parts = match.captured(1).split(QLatin1Char('-'));
        const QString key = parts.takeLast();
        // When two bindings share a form, the later one replaces the earlier, and its spelling is
        // the one looked for in the README.
        bound.insert(openboxForm(parts, key), match.captured(1));
    }
    QFile readme(qEnvironmentVariable("QM_SOURCE_DIR") + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << "QM_SOURCE_DIR names the checkout (CTest sets it)";
    const QString advice = QString::fromUtf8(readme.readAll());

    QSet<QString> held;
    for (const QString& shortcut : defaultShortcuts()) {
        const QString shown = ShortcutText::forDisplay(shortcut);
        // An empty entry means that Openbox does not bind this shortcut, so the README need not
        // name it.
        if (const QString entry = bound.value(openboxForm(shown)); !entry.isEmpty()) {
            held << shown;
            EXPECT_TRUE(advice.contains(QStringLiteral("<keybind key=\"%1\">").arg(entry)))
                << shown.toStdString() << " is bound to " << entry.toStdString() << " by a stock Openbox";
        }
    }
    // Without this, a pattern or normal form that matched nothing would leave the loop with
    // nothing to check, and the test would pass.
    EXPECT_TRUE(held.contains(QStringLiteral("Alt+Tab"))) << "the rule reads the stock file as Openbox does";
}

} // namespace
