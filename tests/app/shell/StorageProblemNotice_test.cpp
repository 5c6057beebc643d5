/*
 * Turns each kind of storage problem into a notice and checks the wording in English, then the
 * translations by their properties. The English text is compared exactly; every other supported
 * language must differ from it, contain the expected name, hold no slash and fit the toast without
 * an ellipsis. A new kind of problem needs a row here to be covered.
 */
#include "app/App/StorageProblemNotice.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "tests/app/shell/ShownInToast.hpp"

#include <gtest/gtest.h>

using namespace qm;

// Every problem with a data file is told in the UI language, naming the file where it has
// one, never a path, and whole in the toast.
TEST(StorageProblemNotice, EachProblemIsToldInTheUILanguage)
{
    using Kind = StorageProblem::Kind;
    struct Case {
        StorageProblem problem;
        QString english;
        QString named; // what every language names
    };
    // The folder problem carries a full path while its notice names just the application, which
    // the slash check below enforces. The row for unavailable history has an empty name, and since
    // every string contains the empty string, its name check passes in any language.
    const Case cases[] = {
        {StorageProblem::setAside("quick_notes.json", "quick_notes.json.corrupt"),
         "quick_notes.json could not be used; it is kept as quick_notes.json.corrupt", "quick_notes.json.corrupt"},
        {{Kind::notAFile, "quick_notes.json"}, "quick_notes.json is not a file; its defaults are in use",
         "quick_notes.json"},
        {{Kind::unreadable, "app_settings.json"}, "app_settings.json cannot be read; its defaults are in use",
         "app_settings.json"},
        {{Kind::folderNotWritable, "/home/someone/.local/share/Quillmoor"},
         "Quillmoor's data folder cannot be written: changes are not saved", "Quillmoor"},
        {{Kind::notKept, "Quillmoor.conf"},
         "Quillmoor.conf cannot be written: changes are kept only until Quillmoor quits", "Quillmoor.conf"},
        {StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.1.corrupt"),
         "Quillmoor.conf could not be used; it is kept as Quillmoor.conf.1.corrupt", "Quillmoor.conf.1.corrupt"},
        {{Kind::historyUnavailable, "clipboard.sqlite3"}, "Clipboard history is off: its database cannot be opened",
         ""},
        {{Kind::historyNotWritten, "clipboard.sqlite3"},
         "clipboard.sqlite3 cannot be written: new copies are not kept in the history", "clipboard.sqlite3"},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const Case& c : cases) {
        EXPECT_EQ(storageProblemNotice(english, c.problem), c.english);
        for (AppLanguage language : supportedLanguages()) {
            if (language == AppLanguage::en)
                continue;
            const QString notice = storageProblemNotice(LocalizationManager(language), c.problem);
            SCOPED_TRACE(rawValue(language).toStdString() + ": " + notice.toStdString());
            // A translation that is still the English sentence fails here.
            EXPECT_NE(notice, c.english);
            EXPECT_TRUE(notice.contains(c.named));
            EXPECT_FALSE(notice.contains(u'/'));
            // The notice is passed through the toast's own line fitting, so a translation too long
            // for it shows up as an ellipsis.
            EXPECT_FALSE(test::shownInToast(notice).contains(QChar(0x2026))) << "cut short in the toast";
        }
    }
}
