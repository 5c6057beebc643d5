// Why nothing opened is said in the UI language, around what it names, and a service's
// own words follow as it sent them.
#include "app/App/LaunchErrorText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A reason is checked here once it has an entry in the list, so a new one needs adding by hand.
TEST(LaunchErrorText, EveryReasonIsWordedInEveryLanguage)
{
    using Reason = LaunchError::Reason;
    // The refused reason appears twice, without and with a detail, to cover both forms of the
    // sentence.
    const LaunchError errors[] = {
        {Reason::noSuchFile, QStringLiteral("/home/u/gone.txt")},
        {Reason::noSuchApplication, QStringLiteral("org.example.Gone")},
        {Reason::notAnEntry, QStringLiteral("/usr/bin/xlogo")},
        {Reason::cannotStart, QStringLiteral("Broken")},
        {Reason::notAProgram, QStringLiteral("/home/u/notes.txt")},
        {Reason::notAnAddress, QStringLiteral("not a url")},
        {Reason::refused, QStringLiteral("x-none:here")},
        {Reason::refused, QStringLiteral("x-none:here"), QStringLiteral("No application handles x-none")},
        {Reason::nothingShowsFolders, QStringLiteral("clip one.gif")},
    };
    const LocalizationManager english(AppLanguage::en);
    for (AppLanguage language : supportedLanguages()) {
        const LocalizationManager texts(language);
        for (const LaunchError& error : errors) {
            const QString said = LaunchErrorText::describe(error, texts);
            SCOPED_TRACE(rawValue(language).toStdString() + " " + said.toStdString());
            EXPECT_TRUE(said.contains(error.subject));
            // Holds both ways: the service's words appear for the one error that carries them and
            // for no other.
            EXPECT_EQ(said.contains(QStringLiteral("No application handles x-none")), !error.detail.isEmpty());
            // A brace left over would be a placeholder that was not filled in.
            EXPECT_FALSE(said.contains(u'{'));
            // A text equal to the English one would be untranslated; English itself is skipped
            // since it would match.
            if (language != AppLanguage::en) {
                EXPECT_NE(said, LaunchErrorText::describe(error, english));
            }
        }
    }
    // Index 8 is the last entry, so an entry inserted before it shifts this check to another
    // error.
    EXPECT_EQ(LaunchErrorText::describe(errors[8], LocalizationManager(AppLanguage::de)),
              QStringLiteral("„clip one.gif“ konnte nicht angezeigt werden: Kein Dateimanager hat geantwortet und "
                             "keine Anwendung ist zum Öffnen von Ordnern festgelegt."));
}

} // namespace
} // namespace qm
