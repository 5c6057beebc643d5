#include "UtilitiesHarness.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/MicroUtilities/ColorSamplerOverlay.hpp"
#include "app/Modules/MicroUtilities/ScreenColorSampler.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/PaletteRowIds.hpp"
#include "support/Patience.hpp"

#include <QTest>

using namespace qm;
using namespace qm::test;

namespace {

const CommandPaletteItem* item(const QList<CommandPaletteItem>& items, const QString& id)
{
    for (const CommandPaletteItem& entry : items) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

class UtilitiesRuntimeTest : public UtilitiesTest {
protected:
    bool studioClosed()
    {
        return waitUntil([this] { return !panel().panel() || !panel().panel()->isVisible(); });
    }
    // Presses the studio's shortcut on the fake desktop.
    bool pressShortcut(const QString& text = QStringLiteral("⌃⌥U"))
    {
        const auto shortcut = HotkeyDescriptor::parse(text);
        return shortcut && h.hotkeys->press(shortcut->keyCode, shortcut->modifiers);
    }
};

TEST_F(UtilitiesRuntimeTest, TheHotKeyOpensTheLastTabAndClosesItAgainWhileTheClockTicksOnlyWhenOpen)
{
    make();
    h.coordinator->setModuleEnabled(true, ModuleID::utilities);
    ASSERT_TRUE(runtime().isRunning());
    EXPECT_FALSE(runtime().isClockRunning());
    store().setSelectedTab(UtilityStudioTab::worldClock);

    ASSERT_TRUE(pressShortcut());
    ASSERT_TRUE(waitUntil([this] { return panel().isVisible(); }));
    ASSERT_NE(studio(), nullptr);
    EXPECT_EQ(studio()->currentBody(), static_cast<QWidget*>(studio()->worldClockTab()));
    EXPECT_EQ(panel().frame(), QRectF(490, 900 * 0.44 - 250, 460, 500));
    EXPECT_TRUE(runtime().isClockRunning());
    EXPECT_EQ(runtime().controlCenterState(),
              (ControlCenterModuleState{true, QStringLiteral("World Clock"), std::nullopt}));
    const QDateTime opened = store().now();
    EXPECT_TRUE(waitUntil([&] { return store().now() != opened; }, qm::test::patienceMs))
        << "the clock ticks while open";

    ASSERT_TRUE(pressShortcut());
    ASSERT_TRUE(studioClosed());
    EXPECT_FALSE(runtime().isClockRunning());
    EXPECT_FALSE(runtime().controlCenterState()->isActive);
}

TEST_F(UtilitiesRuntimeTest, PaletteAndTileOpenATabOrSwitchToItOrCloseTheStudio)
{
    make();
    const auto run = [this](const QString& id) { item(runtime().commandPaletteItems(QString()), id)->action(); };

    run(QStringLiteral("utilities.currency.open"));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::currency);
    run(QStringLiteral("utilities.worldclock.open"));
    EXPECT_TRUE(panel().isVisible()) << "another tab switches";
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::worldClock);
    EXPECT_EQ(studio()->currentBody(), static_cast<QWidget*>(studio()->worldClockTab()));
    run(QStringLiteral("utilities.worldclock.open"));
    EXPECT_FALSE(panel().isVisible()) << "the same tab closes";
    ASSERT_TRUE(studioClosed());

    runtime().triggerPrimaryAction();
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::worldClock) << "the tile opens the tab last used";
    runtime().stop();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(runtime().isClockRunning());

    runtime().openStudio(UtilityStudioTab::calculator);
    h.panelWindowing->pressPointer(); // outside the studio: the pointer rests at the origin
    ASSERT_TRUE(studioClosed());
    EXPECT_FALSE(runtime().isClockRunning());
}

TEST_F(UtilitiesRuntimeTest, PaletteRowsFilterByTitleSubtitleAndKeywords)
{
    seedZones = QList<WorldClockZone>{zone(QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo"), 0)};
    make();
    const QStringList all = {"utilities.studio.open", "utilities.eyedropper.pick", "utilities.currency.open",
                             "utilities.worldclock.open"};
    EXPECT_EQ(ids(runtime().commandPaletteItems(QString())), all);
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("   "))), all);
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("fx"))), QStringList{"utilities.currency.open"});
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("Clock"))),
              (QStringList{"utilities.studio.open", "utilities.worldclock.open"}));
    EXPECT_EQ(ids(runtime().commandPaletteItems(QStringLiteral("swiftui"))), QStringList{"utilities.eyedropper.pick"});

    const QList<CommandPaletteItem> items = runtime().commandPaletteItems(QString());
    EXPECT_EQ(items[0].badge, QStringLiteral("⌃⌥U"));
    EXPECT_EQ(items[3].subtitle, QStringLiteral("1 pinned time zone"));
    EXPECT_EQ(items[2].subtitle, QStringLiteral("Offline cached rates"));
    store().removeZone(store().zones().front().id);
    EXPECT_EQ(runtime().commandPaletteItems(QString())[3].subtitle, QStringLiteral("0 pinned time zones"));

    store().refreshFrankfurterRates();
    ASSERT_TRUE(refreshDone());
    EXPECT_EQ(runtime().commandPaletteItems(QString())[2].subtitle, QStringLiteral("Live Frankfurter ECB rates"));

    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    const QList<CommandPaletteItem> german = runtime().commandPaletteItems(QString());
    EXPECT_EQ(german[0].title, QStringLiteral("Werkzeug-Studio öffnen"));
    EXPECT_EQ(german[3].subtitle, QStringLiteral("0 angeheftete Zeitzonen"));
    EXPECT_EQ(store().rateStatusNote(), QStringLiteral("Aktuell · 2026-03-02")) << "the last refresh, said again";
}

// Every start asks for the rates once, as soon as the start is over, also when the stored
// ones are recent; nothing opens, and a conversion asks nothing more. A conversion reads
// live only between currencies the service sent.
TEST_F(UtilitiesRuntimeTest, EachStartAsksForTheRatesOnceAfterTheStart)
{
    const auto screens = h.prepare;
    h.prepare = [screens](CoordinatorHarness& harness) {
        screens(harness);
        CurrencyCache lately = CurrencyCache::offlineFallback();
        lately.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
        ASSERT_FALSE(harness.seed.saveCurrencyCache(lately).has_value());
    };
    make();
    runtime().start();
    EXPECT_FALSE(store().isRefreshingRates()) << "not during the start";
    EXPECT_TRUE(runtime().isRatesRefreshPending());
    ASSERT_TRUE(
        waitUntil([&] { return server.requestCount() == 1 && !store().isRefreshingRates(); }, qm::test::patienceMs));
    EXPECT_TRUE(store().isLiveRates());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_TRUE(engine().evaluate(QStringLiteral("100 usd to eur"))->currency()->isLiveRate);
    EXPECT_FALSE(engine().evaluate(QStringLiteral("100 usd to gbp"))->currency()->isLiveRate) << "not in the reply";
    runtime().openStudio(UtilityStudioTab::currency);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store().isRefreshingRates()) << "once per start";

    runtime().stop();
    runtime().start();
    runtime().stop();
    EXPECT_FALSE(runtime().isRatesRefreshPending()) << "a stopped module asks nothing";
    runtime().start();
    ASSERT_TRUE(
        waitUntil([&] { return server.requestCount() == 2 && !store().isRefreshingRates(); }, qm::test::patienceMs));
}

TEST_F(UtilitiesRuntimeTest, AnUnreadableOrTakenShortcutLeavesTheStudioWithoutOneAndSaysNothing)
{
    h.writeSettings([](AppSettings& settings) { settings.hotkeys["utilities"] = QStringLiteral("Auto"); });
    make();
    h.coordinator->setModuleEnabled(true, ModuleID::utilities);
    EXPECT_FALSE(h.registered(QStringLiteral("module.utilities")));

    h.writeSettings([](AppSettings& settings) { settings.hotkeys.erase("utilities"); });
    make();
    h.coordinator->setModuleEnabled(true, ModuleID::keepawake);
    h.coordinator->setModuleEnabled(true, ModuleID::utilities);
    ASSERT_EQ(h.registered(QStringLiteral("module.utilities")), HotkeyDescriptor::parse(QStringLiteral("⌃⌥U")));
    h.coordinator->toastManager().dismiss();
    h.coordinator->updateModuleHotkey(ModuleID::utilities, HotkeyDescriptor::parse(QStringLiteral("⌃⌥K")));
    EXPECT_EQ(h.registered(QStringLiteral("module.utilities")), HotkeyDescriptor::parse(QStringLiteral("⌃⌥U")))
        << "the earlier registration stays";
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(), std::nullopt);
}

// ------------------------------------------------------------------ colour sampling

class UtilitiesSamplerTest : public UtilitiesRuntimeTest {
protected:
    void SetUp() override
    {
        UtilitiesRuntimeTest::SetUp();
        const auto previous = h.prepare;
        h.prepare = [previous](CoordinatorHarness& harness) {
            previous(harness);
            harness.screenCapture->setDisplays(
                {CaptureDisplay{1, QStringLiteral("DP-1"), QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), 1}});
            QImage picture(1440, 900, QImage::Format_RGB32);
            picture.fill(QColor(0x12, 0x34, 0x56));
            for (int y = 100; y < 200; ++y) {
                for (int x = 100; x < 200; ++x) {
                    picture.setPixelColor(x, y, QColor(0xFF, 0x80, 0x00));
                }
            }
            harness.screenCapture->setPicture(1, picture);
        };
    }

    ColorSamplerOverlay* overlay()
    {
        if (!waitUntil([this] { return runtime().colorSampler().isGrabbed(); })) {
            return nullptr;
        }
        return runtime().colorSampler().overlays().front();
    }
    // Starts the sampler and clicks at `at` with `button`.
    void sample(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        runtime().pickColor();
        ColorSamplerOverlay* shown = overlay();
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, button, {}, at);
        EXPECT_FALSE(runtime().colorSampler().isSampling());
    }
    QString lastCopied() const
    {
        return h.clipboard->writes().isEmpty() ? QString() : h.clipboard->writes().last().text().value_or(QString());
    }
};

TEST_F(UtilitiesSamplerTest, APickedPixelBecomesTheNewestSampleIsCopiedAndOpensTheColourTab)
{
    make();
    sample(QPoint(150, 150));
    ASSERT_TRUE(store().sampledColor());
    EXPECT_EQ(store().sampledColor()->hexString(), u"#FF8000");
    EXPECT_EQ(lastCopied(), u"#FF8000");
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(), QStringLiteral("Copied to Clipboard"));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::eyedropper);
    EXPECT_EQ(store().recentColors().size(), 1);
    EXPECT_FALSE(h.panelWindowing->pointerGrabWindow()) << "the pointer is given back";

    // While the colour tab shows, the studio steps aside and comes back on it.
    sample(QPoint(10, 10));
    ASSERT_TRUE(waitUntil([this] { return panel().isVisible(); }));
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::eyedropper);
    EXPECT_EQ(store().sampledColor()->hexString(), u"#123456");
    EXPECT_EQ(store().recentColors().front(), *store().sampledColor());
    EXPECT_EQ(store().recentColors().size(), 2);
}

TEST_F(UtilitiesSamplerTest, TheRecentListKeepsEightEntriesAndNeverMergesEqualColours)
{
    make();
    for (int i = 0; i < 9; ++i) {
        sample(QPoint(150, 150));
        ASSERT_TRUE(waitUntil([this] { return panel().isVisible(); }));
    }
    ASSERT_EQ(store().recentColors().size(), MicroUtilitiesModuleRuntime::recentColorsLimit);
    EXPECT_EQ(store().recentColors()[0].hexString(), store().recentColors()[7].hexString());
    EXPECT_NE(store().recentColors()[0].id(), store().recentColors()[1].id());
}

TEST_F(UtilitiesSamplerTest, CancellingChangesNothingAndBringsTheStudioBack)
{
    make();
    runtime().openStudio(UtilityStudioTab::currency);
    const qsizetype writes = h.clipboard->writes().size();

    runtime().pickColor();
    ColorSamplerOverlay* shown = overlay();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(panel().isVisible()) << "the studio stepped aside";
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(runtime().colorSampler().isSampling());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(store().selectedTab(), UtilityStudioTab::currency);

    sample(QPoint(150, 150), Qt::RightButton);
    EXPECT_FALSE(store().sampledColor());
    EXPECT_TRUE(store().recentColors().isEmpty());
    EXPECT_EQ(h.clipboard->writes().size(), writes);

    runtime().stop();
    runtime().pickColor();
    ASSERT_NE(overlay(), nullptr);
    runtime().stop();
    EXPECT_FALSE(runtime().colorSampler().isSampling());
    EXPECT_FALSE(panel().isVisible()) << "stopping does not bring the studio back";
}

TEST_F(UtilitiesSamplerTest, AScreenThatCannotBeReadOrTakenIsToldAndPicksNothing)
{
    make();
    h.screenCapture->setSnapshotFailing(1, true);
    runtime().pickColor();
    ASSERT_TRUE(waitUntil([this] { return !runtime().colorSampler().isSampling(); }));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(),
              QStringLiteral("The screen could not be read, so no colour can be picked."));

    h.screenCapture->setSnapshotFailing(1, false);
    h.panelWindowing->setRefusePointerGrab(true);
    runtime().pickColor();
    ASSERT_TRUE(waitUntil([this] { return !runtime().colorSampler().isSampling(); }, qm::test::patienceMs));
    EXPECT_TRUE(h.coordinator->toastManager().currentMessage()->startsWith(QStringLiteral("Another program holds")));
    EXPECT_FALSE(h.panelWindowing->keyboardGrabWindow());
    EXPECT_FALSE(store().sampledColor());
}
