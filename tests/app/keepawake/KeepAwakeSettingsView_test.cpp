/*
 * Clicks through the keep-awake settings page and checks that it and the runtime stay in step both
 * ways: a click on the button, a chip or the switch acts on the runtime, and a change in the
 * runtime shows in the page. The runtime itself makes the page, on the harness's fakes and its
 * hand-moved clock.
 */
#include "KeepAwakeHarness.hpp"

#include "app/Modules/KeepAwake/KeepAwakePresetChip.hpp"
#include "app/Modules/KeepAwake/KeepAwakeSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::waitUntil;

// owned keeps alive the widget that page refers to. It is declared after k, so it is destroyed
// before the coordinator and the runtime behind it.
class KeepAwakePage : public ::testing::Test {
protected:
    test::KeepAwakeHarness k;
    KeepAwakeModuleRuntime& rt = k.make();
    std::unique_ptr<QWidget> owned = rt.makeSettingsView();
    // A cast to a reference throws if the runtime ever makes another kind of widget.
    KeepAwakeSettingsView& page = dynamic_cast<KeepAwakeSettingsView&>(*owned);

    // Returns a list and not one title, so no filled chip or two of them at once would fail a
    // comparison as well.
    QStringList filledChips() const
    {
        QStringList filled;
        for (KeepAwakePresetChip* chip : page.chips())
            if (chip->isSelected())
                filled << chip->text();
        return filled;
    }
    // Clicks the chip as a user would, found by its text in the language of the page.
    void tap(const QString& chipTitle)
    {
        for (KeepAwakePresetChip* chip : page.chips())
            if (chip->text() == chipTitle)
                QTest::mouseClick(chip, Qt::LeftButton);
    }
};

TEST_F(KeepAwakePage, FollowsTheRuntimeFromOffThroughACountdownAndBack)
{
    page.resize(640, 300);
    page.show();
    EXPECT_EQ(page.titleText(), "Keep Awake");
    EXPECT_EQ(page.detailText(), "Select a duration preset or toggle on");
    EXPECT_EQ(page.toggleButton()->text(), "Activate");
    EXPECT_EQ(page.toggleButton()->style().variant, QuietButtonStyle::Variant::primary);
    EXPECT_EQ(filledChips(), QStringList{"1h"});
    EXPECT_EQ(page.chips().size(), 6);

    QTest::mouseClick(page.toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(rt.isActive());
    EXPECT_EQ(page.titleText(), "Keep Awake · Active");
    // The hours are shown only when there are some: 3600 s read 1:00:00, and a second later 3599 s
    // read 59:59.
    EXPECT_EQ(page.detailText(), "1:00:00");
    EXPECT_EQ(page.toggleButton()->text(), "Turn Off");
    EXPECT_EQ(page.toggleButton()->style().variant, QuietButtonStyle::Variant::secondary);
    k.advanceSeconds(1);
    EXPECT_TRUE(waitUntil([&] { return page.detailText() == "59:59"; }));

    // A chip restarts keep awake with its preset, which becomes the filled one.
    tap(QStringLiteral("15m"));
    EXPECT_EQ(filledChips(), QStringList{"15m"});
    EXPECT_EQ(page.detailText(), "15:00");
    EXPECT_EQ(k.toast(), "Keep Awake · 15 Minutes");
    k.advanceSeconds(1);
    EXPECT_TRUE(waitUntil([&] { return page.detailText() == "14:59"; }));

    tap(QStringLiteral("Indefinite"));
    EXPECT_EQ(page.detailText(), "Indefinite");

    // A timed preset chosen while the one without an end is on gives the page an end to reach
    // again.
    tap(QStringLiteral("30m"));
    k.advanceSeconds(1800);
    EXPECT_TRUE(waitUntil([&] { return !rt.isActive(); }));
    EXPECT_EQ(page.titleText(), "Keep Awake");
    EXPECT_EQ(page.detailText(), "Select a duration preset or toggle on");
    EXPECT_EQ(page.toggleButton()->text(), "Activate");
    EXPECT_EQ(filledChips(), QStringList{"30m"}) << "the last preset stays filled while off";

    // One click turns it on and the next one off, so the last toast is the one for off.
    QTest::mouseClick(page.toggleButton(), Qt::LeftButton);
    QTest::mouseClick(page.toggleButton(), Qt::LeftButton);
    EXPECT_FALSE(rt.isActive());
    EXPECT_EQ(k.toast(), "Keep Awake Off");
}

TEST_F(KeepAwakePage, SpeaksTheUILanguage)
{
    k.h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    // A second page, made after the language was changed; it hides the fixture's owned, which was
    // made before.
    const std::unique_ptr<QWidget> owned = rt.makeSettingsView();
    const auto& arabic = dynamic_cast<KeepAwakeSettingsView&>(*owned);
    EXPECT_EQ(arabic.detailText(), QString::fromUtf8("اختر مدة جاهزة أو فعّله"));
    EXPECT_EQ(arabic.toggleButton()->text(), QString::fromUtf8("تفعيل"));
    EXPECT_EQ(arabic.chips().first()->text(), QString::fromUtf8("15 د"));
    rt.activate(KeepAwakePreset::indefinite);
    // The isolates around the name keep it in one piece beside the dot and the state.
    EXPECT_EQ(arabic.titleText(), QString::fromUtf8("\u2068البقاء مستيقظًا\u2069 · مفعّل"));
    EXPECT_EQ(arabic.detailText(), QString::fromUtf8("بلا حد"));
}

// While off, the switch changes the stored preference and nothing else: no activation, and no call
// to the inhibitors.
TEST_F(KeepAwakePage, TheDisplaySwitchOnlyStoresThePreferenceWhileOff)
{
    page.show();
    ASSERT_TRUE(page.displayRow()->isOn());
    QTest::mouseClick(page.displayRow()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(rt.preventDisplaySleep());
    EXPECT_FALSE(k.h.settingsOnDisk().keepAwakePreventDisplaySleep);
    EXPECT_EQ(page.titleText(), "Keep Awake");
    EXPECT_TRUE(k.power().log().isEmpty());

    // A change from elsewhere moves the switch.
    rt.setPreventDisplaySleep(true);
    EXPECT_TRUE(page.displayRow()->isOn());
}

} // namespace
} // namespace qm
