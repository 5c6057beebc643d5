#include "app/App/NoRoomNotice.hpp"
#include "app/App/SaveFailureNotice.hpp"
#include "app/App/UnsavedChangesBox.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "tests/app/shell/ShownInToast.hpp"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qm;

namespace {

using Cause = StorageError::Cause;
using Kind = StorageError::Kind;

StorageError failed(Kind kind, Cause cause, const QString& file, const char* logged)
{
    return {kind, QStringLiteral("%1 could not be saved: %2.").arg(file, QLatin1String(logged)), std::nullopt, file,
            cause};
}

// The languages whose own words are not written in Latin letters: there, a Latin word in a
// toast can only be a piece of English (or a name).
bool writtenInLatin(AppLanguage language)
{
    switch (language) {
    case AppLanguage::ar:
    case AppLanguage::ru:
    case AppLanguage::ja:
    case AppLanguage::ko:
    case AppLanguage::zhHans:
    case AppLanguage::zhHant:
    case AppLanguage::hi:
    case AppLanguage::th:
        return false;
    default:
        return true;
    }
}

// What is left of a text without the names it may hold (files, the program, a size's unit).
QString withoutNames(QString text, const QString& file)
{
    for (const QString& name : {file, QStringLiteral("Quillmoor"), QStringLiteral("MB"), QStringLiteral("App")})
        text.remove(name);
    return text;
}

} // namespace

// A change that could not be saved is told whole in the UI language, for every reason: the
// file by its name, why in the language's own words (the system's English ones are the
// log's), and what becomes of the change: tried again while the disk may take it yet, else
// lost at quit unless something is removed. Never cut short in the toast.
TEST(SaveFailureNotice, EveryReasonIsToldWholeInTheUILanguage)
{
    const QString keptTrying = QStringLiteral(" The change is in effect, and Quillmoor keeps trying to save it.");
    const struct {
        StorageError error;
        QString english;
    } cases[] = {
        {failed(Kind::write, Cause::denied, "app_settings.json", "Permission denied"),
         "app_settings.json could not be saved: Quillmoor is not allowed to write it." + keptTrying},
        {failed(Kind::folderCreation, Cause::denied, "quick_notes.json", "Could not create the folder"),
         "quick_notes.json could not be saved: Quillmoor is not allowed to write it." + keptTrying},
        {failed(Kind::write, Cause::readOnly, "app_settings.json", "Read-only file system"),
         "app_settings.json could not be saved: its disk is read-only." + keptTrying},
        {failed(Kind::write, Cause::diskFull, "workspace_profiles.json", "No space left on device"),
         "workspace_profiles.json could not be saved: the disk is full." + keptTrying},
        {failed(Kind::write, Cause::notAFile, "app_settings.json", "Is a directory"),
         "app_settings.json could not be saved: a folder stands in its place." + keptTrying},
        {failed(Kind::write, Cause::other, "text_snippets.json", "Input/output error"),
         "text_snippets.json could not be saved: the system refused to write it." + keptTrying},
        {failed(Kind::tooLarge, Cause::tooLarge, "quick_links.json", "it would be larger than 8 MB"),
         "quick_links.json could not be saved: it would be larger than 8 MB. Remove something from it, or the change "
         "is lost when Quillmoor quits."},
        {failed(Kind::encoding, Cause::other, "tessel_presets.json", "it holds a number that is not finite"),
         "tessel_presets.json could not be saved: the system refused to write it. Trying again would not help: the "
         "change is lost when Quillmoor quits."},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        EXPECT_EQ(SaveFailureNotice::message(english, c.error), c.english);
        const QString logged = c.error.description.section(QStringLiteral(": "), 1).chopped(1);
        for (AppLanguage language : supportedLanguages()) {
            if (language == AppLanguage::en)
                continue;
            const QString notice = SaveFailureNotice::message(LocalizationManager(language), c.error);
            SCOPED_TRACE(rawValue(language).toStdString() + ": " + notice.toStdString());
            EXPECT_TRUE(notice.contains(c.error.filename));
            EXPECT_FALSE(notice.contains(logged)) << "the system's English words";
            EXPECT_FALSE(notice.contains(QStringLiteral("could not be saved")));
            if (!writtenInLatin(language)) {
                EXPECT_FALSE(withoutNames(notice, c.error.filename).contains(QRegularExpression("[A-Za-z]")));
            }
            EXPECT_FALSE(test::shownInToast(notice).contains(QChar(0x2026))) << "cut short in the toast";
        }
    }
}

// Asked at Quit, the box names each file whose change is unsaved and why, in the UI
// language; and the settings file's want of room names what to remove, whole in the toast.
TEST(SaveFailureNotice, TheQuestionAtQuitAndTheSettingsFilesWantOfRoomAreToldInTheUILanguage)
{
    const std::vector<StorageError> unsaved = {
        failed(Kind::write, Cause::diskFull, "quick_notes.json", "No space left on device"),
        failed(Kind::tooLarge, Cause::tooLarge, "app_settings.json", "it would be larger than 1 MB"),
    };
    const LocalizationManager english(AppLanguage::en);
    EXPECT_EQ(UnsavedChangesBox::text(unsaved, english),
              "If Quillmoor quits now, these changes are lost:\n"
              "quick_notes.json could not be saved: the disk is full.\n"
              "app_settings.json could not be saved: it would be larger than 1 MB.");
    EXPECT_EQ(NoRoomNotice::message(english, PortableStorage::appSettingsFilename),
              "app_settings.json has no room for this: it holds at most 1 MB. Remove some apps from the clipboard’s "
              "Privacy Exclusions first.");
    for (AppLanguage language : supportedLanguages()) {
        if (language == AppLanguage::en)
            continue;
        const LocalizationManager texts(language);
        const QString question = UnsavedChangesBox::text(unsaved, texts);
        const QString noRoom = NoRoomNotice::message(texts, PortableStorage::appSettingsFilename);
        SCOPED_TRACE(rawValue(language).toStdString() + ": " + question.toStdString() + " | " + noRoom.toStdString());
        EXPECT_EQ(question.count(u'\n'), 2);
        EXPECT_TRUE(question.contains("quick_notes.json") && question.contains("app_settings.json"));
        EXPECT_FALSE(test::shownInToast(noRoom).contains(QChar(0x2026))) << "cut short in the toast";
        if (!writtenInLatin(language)) {
            EXPECT_FALSE(withoutNames(question, "quick_notes.json")
                             .remove("app_settings.json")
                             .contains(QRegularExpression("[A-Za-z]")));
            EXPECT_FALSE(withoutNames(noRoom, "app_settings.json").contains(QRegularExpression("[A-Za-z]")));
        }
    }
}
