/*
 * Works the Quick Link settings page and its editor sheet through their buttons and fields. The
 * fixture stores links, starts the runtime and builds the page; a test then clicks a row button or
 * Add and carries on with the sheet that opens. The sheet edits a draft that reaches the store
 * only on Save, whereas clearing its shortcut recorder releases the live hotkey at once, so
 * cancelling has to bring it back. Outcomes are read from the store, the disk, the registered
 * hotkeys and the toast. File and application choosers answer from queues that a test fills before
 * it picks.
 */
#include "QuickLinkTestSupport.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/ui/support/LongSettingsList.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/PastedPastLimit.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace qm;
using namespace qm::test;

namespace {

class SettingsTest : public QuickLinkTest {
protected:
    // The order counts: the links are stored before start() so that their hotkeys are registered,
    // and the page is built over the running module. The returned reference lasts until view is
    // replaced.
    QuickLinkSettingsView& page(const QList<QuickLinkItem>& stored)
    {
        make(stored);
        runtime().start();
        view = std::make_unique<QuickLinkSettingsView>(runtime());
        // Rows are made for what shows.
        view->show();
        return *view;
    }
    // ASSERT_ macros cannot be used in a function that returns a value, so a missing sheet is
    // recorded as a failure and then dereferenced anyway. Call this only after a click that opens
    // the sheet, and call it again after each new opening.
    QuickLinkEditorSheet& sheet()
    {
        EXPECT_TRUE(view->editorSheet());
        return *view->editorSheet();
    }
    QStringList titles() const
    {
        QStringList out;
        // The const_cast is there because runtime() is not const; the store is only read.
        for (const QuickLinkItem& item : const_cast<SettingsTest*>(this)->runtime().store().items())
            out << item.title;
        return out;
    }

    // The page holds on to the runtime it is given. As a member of the derived class it is
    // destroyed before the members of the base fixture.
    std::unique_ptr<QuickLinkSettingsView> view;
};

} // namespace

TEST_F(SettingsTest, WithoutLinksOnlyTheEmptyStateShowsAndRestoresTheBuiltInLinks)
{
    QuickLinkSettingsView& v = page({makeLink("Only", "https://only.test")});
    EXPECT_EQ(v.rowCount(), 1);
    v.rowButton(0, QStringLiteral("trash"))->click();
    // Row counts are awaited, since the rows may follow the store later; the store itself is read
    // straight after a click.
    EXPECT_TRUE(waitUntil([&] { return v.rowCount() == 0; }));
    EXPECT_TRUE(v.emptyState()->isVisibleTo(&v));
    // With no rows left, the page's own restore button gives way to the action button of the empty
    // state, which restores the same built-in links.
    EXPECT_FALSE(v.restoreButton()->isVisibleTo(&v));
    v.emptyState()->actionButton()->click();
    EXPECT_EQ(titles(), (QStringList{"Google Search", "GitHub", "Downloads"}));
    EXPECT_TRUE(waitUntil([&] { return v.rowCount() == 3; }));
}

TEST_F(SettingsTest, ThePageAndTheEditorSpeakTheUILanguage)
{
    make({makeLink("Only", "https://only.test")});
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    // Built by hand instead of through page(), so that the language can be set after make() and
    // before the page exists.
    view = std::make_unique<QuickLinkSettingsView>(runtime());
    EXPECT_EQ(view->addButton()->text(), QString::fromUtf8("إضافة رابط"));
    EXPECT_EQ(view->restoreButton()->text(), QString::fromUtf8("استعادة الروابط الافتراضية"));
    view->addButton()->click();
    EXPECT_EQ(sheet().heading(), QString::fromUtf8("رابط سريع جديد"));
    EXPECT_EQ(sheet().saveButton()->text(), QString::fromUtf8("حفظ"));
}

TEST_F(SettingsTest, DeletingOrRestoringDropsTheLinksHotKeys)
{
    const QuickLinkItem keyed = makeLink("Keyed", "https://k.test", "Web", QStringLiteral("⌃⌥K"));
    QuickLinkSettingsView& v = page({keyed, makeLink("Other", "https://o.test")});
    const QString id = QuickLinkModuleRuntime::itemHotkeyID(keyed);
    ASSERT_TRUE(h.registered(id));
    // Restoring replaces the whole list with the built-in links. Keyed is gone, so its hotkey must
    // be released without a restart of the runtime.
    v.restoreButton()->click();
    EXPECT_FALSE(h.registered(id));
}

TEST_F(SettingsTest, LaunchOpensPlainLinksAndTogglesTheLauncherForTemplates)
{
    QuickLinkSettingsView& v =
        page({makeLink("Search", "https://s.test/?q={query}"), makeLink("Gone", h.home.path("gone.txt"))});
    v.rowButton(0, QStringLiteral("arrow.up.right.square"))->click();
    EXPECT_TRUE(launcher());
    EXPECT_TRUE(h.launcher->openedURLs().isEmpty()) << "a template is not opened";
    // The same button closes the launcher again, just as a second press of a template's hotkey
    // does.
    v.rowButton(0, QStringLiteral("arrow.up.right.square"))->click();
    EXPECT_TRUE(waitUntil([&] { return !runtime().launcherController().isVisible(); }));

    // A web address does not count as a missing file; the second target is a path at which nothing
    // was created.
    EXPECT_FALSE(v.rowShowsMissing(0));
    EXPECT_TRUE(v.rowShowsMissing(1));
    v.rowButton(1, QStringLiteral("arrow.up.right.square"))->click();
    EXPECT_EQ(toast(), QStringLiteral("Target not found: Gone"));
}

// As many links as a full file holds, on their page in the settings window: the page makes
// the rows in view, looking for the files of those alone, and a row far down acts on its
// own link.
TEST_F(SettingsTest, ManyLinksMakeOnlyTheRowsInView)
{
    constexpr int count = 3000;
    QList<QuickLinkItem> links;
    // Even numbers point to files that do not exist, odd ones to web addresses. So row 2500 has to
    // show as missing and row 2501 must not.
    for (int i = 0; i < count; ++i) {
        links << makeLink(QStringLiteral("Link %1").arg(i),
                          i % 2 ? QStringLiteral("https://example.org/%1").arg(i)
                                : h.home.path(QStringLiteral("gone-%1.txt").arg(i)));
    }
    make(links);
    runtime().start();
    // Uses the real settings window instead of page(), because which rows are in view depends on
    // the window around them.
    test::LongSettingsList window(*h.coordinator, ModuleID::quicklink);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("Link %1").arg(i); });

    auto* view = window.view<QuickLinkSettingsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->rowShowsMissing(2500));
    EXPECT_FALSE(view->rowShowsMissing(2501));
    view->rowButton(2500, QStringLiteral("arrow.up.right.square"))->click();
    EXPECT_EQ(toast(), QStringLiteral("Target not found: Link 2500"));
    view->rowButton(count - 1, QStringLiteral("trash"))->click();
    // Lets the window finish its pending work before the store is checked.
    window.settle();
    ASSERT_EQ(runtime().store().items().size(), count - 1);
    // Row 2999 was the last one, so 2998 must now end the list. Had the click hit another row,
    // "Link 2999" would still be last.
    EXPECT_EQ(runtime().store().items().last().title, QStringLiteral("Link 2998"));
}

TEST_F(SettingsTest, AddLinkPreparesADraftAndStoresItOnlyOnSave)
{
    QuickLinkSettingsView& v = page({makeLink("First", "https://1.test")});
    v.addButton()->click();
    QuickLinkEditorSheet& s = sheet();
    EXPECT_EQ(s.heading(), QStringLiteral("New Quick Link"));
    EXPECT_EQ(s.targetField()->text(), QStringLiteral("https://"));
    EXPECT_EQ(s.categoryField()->text(), QStringLiteral("General"));
    EXPECT_EQ(s.iconPicker()->currentData().toString(), QStringLiteral("link"));
    // A prefilled target and category are not enough for saving.
    EXPECT_FALSE(s.saveButton()->isEnabled());
    const QDateTime prepared = s.draft().updatedAt;

    s.cancelButton()->click();
    EXPECT_EQ(titles(), QStringList{"First"}) << "cancelling stores nothing";

    v.addButton()->click();
    // The sheet is fetched anew because s refers to the cancelled one, which is not touched after
    // this point.
    QuickLinkEditorSheet& again = sheet();
    again.titleField()->setText(QStringLiteral("  Mail  "));
    again.targetField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(again.saveButton()->isEnabled()) << "a target of blanks";
    again.targetField()->setText(QStringLiteral(" https://mail.test "));
    // Saving trims every text: "  Mail  " becomes "Mail", and a category of blanks falls back to
    // "General".
    again.categoryField()->setText(QStringLiteral("  "));
    ASSERT_TRUE(again.saveButton()->isEnabled());
    again.saveButton()->click();
    ASSERT_EQ(runtime().store().items().size(), 2);
    const QuickLinkItem saved = runtime().store().items().last();
    EXPECT_EQ(saved.title, QStringLiteral("Mail"));
    EXPECT_EQ(saved.target, QStringLiteral("https://mail.test"));
    EXPECT_EQ(saved.category, QStringLiteral("General"));
    // The bound is the time of the first, cancelled draft less one second, which leaves room for a
    // small loss of precision.
    EXPECT_GE(saved.updatedAt, prepared.addSecs(-1));
}

TEST_F(SettingsTest, EveryFieldOfTheSheetKeepsWithinWhatTheStoreTakesAndTheSheetItsSize)
{
    QuickLinkSettingsView& v = page({makeLink("First", "https://1.test")});
    v.addButton()->click();
    QuickLinkEditorSheet& s = sheet();
    s.show();
    // Taken before the long texts go in, so that the check below notices a sheet widened by its
    // content.
    const QSize before = s.size();
    struct Case {
        const char* name;
        QLineEdit* field;
        qsizetype limit;
    };
    // Title and category share the limit for names, while the target has its own.
    for (const Case& c :
         {Case{"title", s.titleField(), TextLimits::name}, Case{"target", s.targetField(), TextLimits::target},
          Case{"category", s.categoryField(), TextLimits::name}}) {
        SCOPED_TRACE(c.name);
        pasteOver(c.field, pastLimit(c.limit, u'q'));
        // A paste past the limit is cut to exactly the limit, not refused as a whole.
        EXPECT_EQ(c.field->text().size(), c.limit);
        EXPECT_EQ(toast(), TextEntryLimit::cutMessage(c.limit, h.coordinator->localization()));
        // Clears the toast so that the next field cannot pass on the message left by the one
        // before.
        h.coordinator->toastManager().dismiss();
    }
    // Layout changes are applied through posted events; without this the size would be compared
    // before they took effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.size(), before);
    s.saveButton()->click();
    // Reads the file back, not the list in memory. It shows that texts of exactly the greatest
    // length are accepted by storage too.
    const QList<QuickLinkItem> stored = h.onDisk().loadQuickLinks();
    ASSERT_EQ(stored.size(), 2) << "saved";
    EXPECT_EQ(stored.last().target.size(), TextLimits::target);
}

TEST_F(SettingsTest, EditingKeepsThePlaceAndStampsTheLink)
{
    // The link carries three things to watch: a padded category, an icon the picker does not
    // offer, and a stamp of 1970. Only the title is edited, yet saving also trims the category and
    // renews the stamp, while the icon is kept.
    QuickLinkItem old = makeLink("Old", "https://old.test", " Padded ");
    old.iconName = QStringLiteral("unknown.symbol");
    old.updatedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QuickLinkSettingsView& v = page({old, makeLink("Second", "https://2.test")});
    v.rowButton(0, QStringLiteral("pencil"))->click();
    QuickLinkEditorSheet& s = sheet();
    EXPECT_EQ(s.heading(), QStringLiteral("Edit Quick Link"));
    s.titleField()->setText(QStringLiteral("New"));
    s.saveButton()->click();
    const QuickLinkItem saved = runtime().store().items().first();
    EXPECT_EQ(saved.title, QStringLiteral("New"));
    EXPECT_EQ(saved.category, QStringLiteral("Padded"));
    EXPECT_EQ(saved.iconName, QStringLiteral("unknown.symbol")) << "an icon outside the choices stays";
    EXPECT_GT(saved.updatedAt, old.updatedAt);
}

TEST_F(SettingsTest, ThePlaceholderSwitchesTheTemplateOnButNeverOff)
{
    QuickLinkSettingsView& v = page({});
    v.addButton()->click();
    QuickLinkEditorSheet& s = sheet();
    s.targetField()->setText(QStringLiteral("https://a.test/?q={query}"));
    EXPECT_TRUE(s.templateSwitch()->isChecked());
    s.targetField()->setText(QStringLiteral("https://a.test/"));
    EXPECT_TRUE(s.templateSwitch()->isChecked()) << "removing the placeholder leaves it on";
    // Here the switch goes off by hand while the target has no placeholder, so the next edit that
    // contains {query} has to turn it on by itself.
    s.templateSwitch()->click();
    s.targetField()->setText(QStringLiteral("https://a.test/?q={query}&x"));
    EXPECT_TRUE(s.templateSwitch()->isChecked()) << "any change that keeps the placeholder switches it on";
}

// In Arabic the editor runs from the right like the page it opens over: the target field
// before Browse, Save at the far left, and Browse's menu under the button, right to left.
TEST_F(SettingsTest, InArabicTheSheetAndItsBrowseMenuRunFromTheRight)
{
    make({});
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    view = std::make_unique<QuickLinkSettingsView>(runtime());
    view->addButton()->click();
    QuickLinkEditorSheet& s = sheet();
    // Positions are meaningful only once the window is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    EXPECT_EQ(s.layoutDirection(), Qt::RightToLeft);
    // Maps each widget into the sheet's coordinates, since the widgets may sit in different
    // containers. For a QRect, right() is the last column inside, so "less than" means that the
    // two do not overlap.
    const auto box = [&](const QWidget* widget) { return QRect(widget->mapTo(&s, QPoint(0, 0)), widget->size()); };
    EXPECT_LT(box(s.browseButton()).right(), box(s.targetField()).left());
    EXPECT_LT(box(s.saveButton()).right(), box(s.cancelButton()).left());

    s.browseButton()->click();
    auto* menu = s.browseButton()->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
    // The menu is a window of its own with a geometry in screen coordinates, so the button is
    // mapped to the screen as well.
    const QRect button(s.browseButton()->mapToGlobal(QPoint(0, 0)), s.browseButton()->size());
    EXPECT_EQ(menu->geometry().right(), button.right()) << "its trailing edge on the button's";
    menu->close();
}

TEST_F(SettingsTest, BrowseFillsTheTargetFromAFileAFolderOrAnApplication)
{
    QuickLinkSettingsView& v = page({});
    const QString folder = h.home.path("Projects");
    QDir().mkpath(folder);
    const QString notes = file("notes.txt");
    const QString app = installApp("org.example.Calculator", "Calculator");

    v.addButton()->click();
    QuickLinkEditorSheet& s = sheet();
    // The dialog answers with an application identifier, but the draft must end up with the path
    // that installApp() returned.
    h.dialogs->applicationAnswers.push_back(QStringList{"org.example.Calculator"});
    s.pickApplication();
    EXPECT_EQ(s.draft().title, QStringLiteral("Calculator"));
    EXPECT_EQ(s.draft().target, app);
    EXPECT_EQ(s.draft().iconName, QStringLiteral("app"));
    EXPECT_EQ(s.draft().category, QStringLiteral("Apps"));

    h.dialogs->openAnswers.push_back(folder);
    s.pickFolder();
    EXPECT_EQ(s.draft().title, QStringLiteral("Calculator")) << "a title already there stays";
    EXPECT_EQ(s.draft().target, folder);
    EXPECT_EQ(s.draft().iconName, QStringLiteral("folder"));
    EXPECT_EQ(s.draft().category, QStringLiteral("Apps")) << "only General becomes Folders";

    // Empties the title and puts General back, so that this pick can fill in a title and show that
    // a file, unlike a folder, leaves General alone.
    s.titleField()->clear();
    s.categoryField()->setText(QStringLiteral("General"));
    h.dialogs->openAnswers.push_back(notes);
    s.pickFile();
    EXPECT_EQ(s.draft().title, QStringLiteral("notes"));
    EXPECT_EQ(s.draft().iconName, QStringLiteral("doc"));
    EXPECT_EQ(s.draft().category, QStringLiteral("General"));

    // An answer of nullopt stands for a dialog that was cancelled.
    h.dialogs->openAnswers.push_back(std::nullopt);
    s.pickFile();
    EXPECT_EQ(s.draft().target, notes) << "a cancelled dialog changes nothing";
}

TEST_F(SettingsTest, AChosenFileOrFolderIsTitledWithoutItsExtension)
{
    struct Case {
        const char* name;
        bool folder;
        const char* title;
    };
    // Only the part after the last dot goes, for folders as well: "archive.tar.gz" gives
    // "archive.tar" and "Photos.2024" gives "Photos". A name whose only dot comes first, such as
    // ".config", is kept whole.
    const Case cases[] = {
        {"Photos.2024", true, "Photos"},          {"Projects", true, "Projects"},  {".config", true, ".config"},
        {"archive.tar.gz", false, "archive.tar"}, {".profile", false, ".profile"},
    };
    QuickLinkSettingsView& v = page({});
    for (const Case& c : cases) {
        const QString path = h.home.path(c.name);
        if (c.folder)
            QDir().mkpath(path);
        else
            file(c.name);
        v.addButton()->click();
        QuickLinkEditorSheet& s = sheet();
        h.dialogs->openAnswers.push_back(path);
        if (c.folder)
            s.pickFolder();
        else
            s.pickFile();
        EXPECT_EQ(s.draft().title, QString::fromUtf8(c.title)) << c.name;
        // Each case needs a fresh sheet, because a title already filled in would stay and hide the
        // next result.
        s.reject();
    }
}

TEST_F(SettingsTest, AShortcutClearedInTheSheetComesBackWhenTheSheetIsCancelled)
{
    const QuickLinkItem keyed = makeLink("Keyed", "https://k.test", "Web", QStringLiteral("⌃⌥K"));
    QuickLinkSettingsView& v = page({keyed});
    const QString id = QuickLinkModuleRuntime::itemHotkeyID(keyed);
    v.rowButton(0, QStringLiteral("pencil"))->click();
    QuickLinkEditorSheet& s = sheet();
    s.recorder()->clear();
    EXPECT_FALSE(h.registered(id)) << "the recorder lets go at once";
    EXPECT_FALSE(s.draft().hotkey);
    // Escape cancels the dialog. The recorder has already released the hotkey, so closing the
    // sheet must register it again from the stored link, which was never changed.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_TRUE(h.registered(id)) << "the stored shortcut is in force again";
    EXPECT_EQ(runtime().store().items().first().hotkey, QStringLiteral("⌃⌥K"));

    // The same clearing once more, this time saved: the hotkey stays released and the stored link
    // loses its shortcut.
    v.rowButton(0, QStringLiteral("pencil"))->click();
    sheet().recorder()->clear();
    sheet().saveButton()->click();
    EXPECT_FALSE(h.registered(id));
    EXPECT_FALSE(runtime().store().items().first().hotkey) << "cleared and saved: none, not the empty text";
}
