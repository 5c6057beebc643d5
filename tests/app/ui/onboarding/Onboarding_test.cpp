/*
 * Drives the first-run window and checks what a choice in it does to the settings, the texts, the
 * layout and the permission cards. The fixture makes a coordinator through the harness and shows
 * the view on it before each test body runs. Clicks and choices enter through the view's own
 * controls, and results are read back from the view, the coordinator, the settings on disk or the
 * harness's log.
 */
#include "app/App/PermissionManager.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/OnboardingPermissionsView.hpp"
#include "app/UI/PermissionsStatusListView.hpp"
#include "app/UI/Settings/LanguagePicker.hpp"
#include "app/ui/support/UiHarness.hpp"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

class Onboarding : public ::testing::Test {
protected:
    void SetUp() override
    {
        coordinator = &ui.make();
        view = std::make_unique<OnboardingPermissionsView>(*coordinator, [this] {
            // Runs inside the view's completion call, so the flag holds the coordinator's state at
            // that very moment and not after the click has returned.
            ui.log << QStringLiteral("complete");
            showingWhenCompleted = coordinator->isShowingOnboarding();
        });
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Members are destroyed in reverse order: declared first, the harness outlives the view built
    // on its coordinator.
    UiHarness ui;
    AppCoordinator* coordinator = nullptr;
    std::unique_ptr<OnboardingPermissionsView> view;
    // Starts as true so that the check for false fails both when the callback never runs and when
    // it runs too early.
    bool showingWhenCompleted = true;
};

TEST_F(Onboarding, ShowsTheWelcomeAndPollsWhileOnScreen)
{
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Welcome to Quillmoor"));
    EXPECT_EQ(view->startButton()->text(), QStringLiteral("Get Started"));
    EXPECT_EQ(view->startButton()->style().variant, QuietButtonStyle::Variant::primary);
    // The "System" entry at index 0 counts among the 21, so a language added to the picker changes
    // this number.
    EXPECT_EQ(view->languagePicker()->entries().size(), 21);
    EXPECT_EQ(view->languagePicker()->entries().first(), QStringLiteral("System"));
    EXPECT_EQ(view->languagePicker()->entries().at(1), QStringLiteral("English"));
    EXPECT_TRUE(coordinator->permissionManager().isPolling());
    view->hide();
    EXPECT_FALSE(coordinator->permissionManager().isPolling()) << "no polling outlives the window";
}

TEST_F(Onboarding, PickingALanguageSavesItAndReloadsTheSettings)
{
    view->languagePicker()->choose(AppLanguage::fr);
    EXPECT_EQ(ui.onDisk().loadAppSettings().language, AppLanguage::fr) << "written at once, before Get Started";
    EXPECT_EQ(coordinator->cachedSettings().language, AppLanguage::fr);
    EXPECT_EQ(view->startButton()->text(), QStringLiteral("Commencer"));

    view->languagePicker()->choose(AppLanguage::system);
    EXPECT_EQ(view->languagePicker()->text(), QStringLiteral("System"));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Welcome to Quillmoor")) << "follows the system's English";
}

TEST_F(Onboarding, ArabicMirrorsTheWindow)
{
    view->languagePicker()->choose(AppLanguage::ar);
    EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
    // The direction changes at once, but the button moves only when the layout runs again, hence
    // the wait. The mapped point is the button's left edge in the view's coordinates, compared
    // with the middle of the view.
    EXPECT_TRUE(waitUntil([&] { return view->startButton()->mapTo(view.get(), QPoint()).x() < view->width() / 2; }))
        << "button on the left";
    view->languagePicker()->choose(AppLanguage::en);
    EXPECT_EQ(view->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(waitUntil([&] { return view->startButton()->mapTo(view.get(), QPoint()).x() > view->width() / 2; }));
}

TEST_F(Onboarding, GetStartedCompletesTheFirstRunBeforeClosing)
{
    ASSERT_TRUE(coordinator->isShowingOnboarding());
    view->startButton()->click();
    // Comparing the whole log also proves that the callback ran exactly once.
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("complete")});
    EXPECT_FALSE(showingWhenCompleted) << "recorded before the host closes the window";
}

TEST_F(Onboarding, GrantingTurnsTheCardToGranted)
{
    // This reference is used again after the refresh, so the list must update its cards in place
    // rather than make new ones.
    const PermissionsStatusListView::Card& card = view->permissionsList()->screenRecordingCard();
    EXPECT_TRUE(card.grantButton->isVisibleTo(view.get()));
    // The new grant reaches the card through the refresh, called here directly so that the test
    // need not wait for a poll.
    ui.permissions->setScreenRecording(PermissionStatus{true, {}});
    coordinator->permissionManager().refreshStatus();
    EXPECT_TRUE(card.granted->isVisibleTo(view.get()));
    EXPECT_FALSE(card.grantButton->isVisibleTo(view.get()));
    EXPECT_EQ(card.grantedText->text(), QStringLiteral("Granted"));
}

TEST_F(Onboarding, GrantButtonsPromptRefreshThenOpenTheExplanation)
{
    QStringList calls;
    int queriesAtOpen = -1;
    coordinator->permissionManager().setExplanationPresenter([&](PermissionKind kind, const PermissionStatus&) {
        calls << (kind == PermissionKind::accessibility ? QStringLiteral("accessibility") : QStringLiteral("screen"));
        // Read inside the presenter, because a count taken after the click could include queries
        // made once the explanation was open.
        queriesAtOpen = ui.permissions->accessibilityQueries();
    });
    const int before = ui.permissions->accessibilityQueries();
    view->permissionsList()->accessibilityCard().grantButton->click();
    EXPECT_EQ(calls, QStringList{QStringLiteral("accessibility")});
    // With 3 queries before the click, at least 5 are needed here. It is a lower bound because
    // polling may add reads of its own.
    EXPECT_GE(queriesAtOpen, before + 2) << "the prompt and the refresh both read the grant before the pane opens";
    view->permissionsList()->screenRecordingCard().grantButton->click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("accessibility"), QStringLiteral("screen")}));
}

TEST_F(Onboarding, TheLanguageMenuChoosesToo)
{
    // Index 8 holds only while the menu keeps its order; the check of the text stops the test
    // before another language is chosen.
    QAction* deutsch = view->languagePicker()->menu()->actions().at(8);
    ASSERT_EQ(deutsch->text(), QStringLiteral("Deutsch"));
    deutsch->trigger();
    EXPECT_EQ(coordinator->localization().currentLanguage(), AppLanguage::de);
    EXPECT_TRUE(deutsch->isChecked());
    EXPECT_EQ(view->languagePicker()->text(), QStringLiteral("Deutsch"));
}
