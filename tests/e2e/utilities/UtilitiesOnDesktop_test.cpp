// The utility studio in the program as it runs, on the test desktop: rates read from a
// local service (good and bad replies), a colour picked off a real window onto the
// clipboard, and the world clock over the system's zone database.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/MicroUtilities/CalculatorTab.hpp"
#include "app/Modules/MicroUtilities/CurrencyTab.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"
#include "app/Modules/MicroUtilities/ScreenColorSampler.hpp"
#include "app/Modules/MicroUtilities/StudioTabButton.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioView.hpp"
#include "app/Modules/MicroUtilities/WorldClockRow.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "e2e/DesktopTools.hpp"
#include "e2e/RunningProgram.hpp"
#include "support/RateServer.hpp"
#include "support/TempDataHome.hpp"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// The tool's output is dropped here, so a key or click that went astray shows only when a later
// wait runs out. Input reaches the program through the X server as from another client, which is
// why callers wait for its effect instead of checking straight after the call.
void xdotool(const QStringList& arguments) { e2e::runTool(QStringLiteral("xdotool"), arguments); }
void clickAt(QPoint at) { xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}); }
// Maps the widget's centre to screen coordinates, so the widget must already be shown and in its
// final place; whatever window lies on top at that point gets the click.
void click(QWidget* widget) { clickAt(widget->mapToGlobal(widget->rect().center())); }

void screenshot(const char* name)
{
    // Without QM_SCREENSHOT_DIR nothing happens, not even the wait below, so no test may count on
    // a pause from this call.
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QTest::qWait(250); // let the fade and the paint finish
        e2e::runTool(QStringLiteral("import"), {"-window", "root", dir + "/" + name + ".png"});
    }
}

// The colour of one screen pixel as ImageMagick reads it off the root window ("#FF8000");
// its text starts with a "#" comment line, the colour is the last "#".
QString screenPixel(QPoint at)
{
    // For (520, 420) the crop reads 1x1+520+420. Eight bits a channel keep the colour at six hex
    // digits, and txt:- writes the pixel as text to standard output.
    const QString text = e2e::runTool(
        QStringLiteral("import"),
        {"-window", "root", "-crop", QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), "-depth", "8", "txt:-"});
    const qsizetype hash = text.lastIndexOf(u'#');
    // Seven characters are the "#" and its six digits. Output without any "#" gives a null string,
    // which equals no colour, so a caller that polls simply tries again.
    return hash < 0 ? QString() : text.mid(hash, 7);
}

// Starts the program on the given data folder and hands its base a callback that turns the
// utilities module on; the accessors below reach the module through the coordinator's runtime for
// that module.
struct Program : e2e::RunningProgram {
    explicit Program(const QString& base)
        : RunningProgram(base,
                         [](AppCoordinator& coordinator) { coordinator.setModuleEnabled(true, ModuleID::utilities); })
    { }

    MicroUtilitiesModuleRuntime& studio()
    {
        // A cast to a reference throws std::bad_cast if the runtime is of another type, so callers
        // have no null to check.
        return dynamic_cast<MicroUtilitiesModuleRuntime&>(coordinator->runtime(ModuleID::utilities));
    }
    MicroUtilitiesStore& store() { return studio().store(); }
    UtilityStudioView* view()
    {
        // Gives null while the panel is missing or hidden, so this doubles as the condition to
        // wait on. Look the view up only after such a wait, since the tests use the result without
        // checking it again.
        QWidget* panel = studio().panelController().panel();
        return panel && panel->isVisible() ? panel->findChild<UtilityStudioView*>() : nullptr;
    }
};

// Members are built in the order written: base needs home, and the server must have its address
// before SetUp reads it. Each test makes its Program in its own body, so the program starts after
// SetUp and is gone before the folder and the server are.
struct UtilitiesOnDesktop : ::testing::Test {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    test::RateServer server;

    void SetUp() override { qputenv(RatesServiceAddress::environmentVariable, server.address().toUtf8()); }
    // The variable belongs to the whole process, so it is pointed away from this fixture's server,
    // which is about to be destroyed, before another test starts a program.
    void TearDown() override { qputenv(RatesServiceAddress::environmentVariable, "http://127.0.0.1:9"); }

    QString storedCache()
    {
        // Reads the file on disk, not the store's memory, to show what was really saved. A missing
        // file gives a null string.
        QFile file(base + QStringLiteral("/currency_cache.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(UtilitiesOnDesktop, TheCurrencyTabShowsLiveRatesAndNoBadReplyGivesAWrongConversion)
{
    Program program(base);
    MicroUtilitiesStore& store = program.store();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return store.isLiveRates(); })) << "the start asks for the rates";
    program.studio().openStudio(UtilityStudioTab::currency);
    // Counted after the tab is opened: the one request is still the one made at the start.
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(server.requests().first().startsWith("GET /latest?from=USD ")) << server.requests().first().data();
    EXPECT_TRUE(storedCache().contains(QStringLiteral("\"HKD\" : 7.8"))) << storedCache().toStdString();

    ASSERT_TRUE(e2e::waitWithEvents([&] { return program.view() != nullptr; }));
    CurrencyTab* tab = program.view()->currencyTab();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return tab->isVisible(); }));
    // The amount shown is a hundred times the rate: 7.8 gives 780.00.
    EXPECT_EQ(tab->shownAmount(), QStringLiteral("780.00 HKD"));
    EXPECT_EQ(tab->shownNote(), QStringLiteral("Live · 2026-03-02"));
    screenshot("utilities-currency");

    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString note;
        QString amount;
        bool taken = false; // the reply was taken as the new table
    };
    // The order matters. The first four replies are refused, so the table from the start stays and
    // 780.00 with it; had they been taken, 9.9 would show 990.00 and 8.5 would show 850.00. The
    // two taken replies come last because they replace that table: the fallback's 7.78 gives
    // 778.00, and 7.7 gives 770.00.
    const QList<Case> cases = {
        {"service unavailable", 503, "{}", "Offline cache (HTTP 503)", "780.00 HKD"},
        {"not JSON", 200, "<html>rates</html>", "Using offline fallback rates", "780.00 HKD"},
        {"no date", 200, R"({"amount":1,"base":"USD","rates":{"HKD":9.9}})", "Using offline fallback rates",
         "780.00 HKD"},
        {"another base", 200, R"({"amount":1,"base":"EUR","date":"2026-03-05","rates":{"HKD":8.5}})",
         "Using offline fallback rates", "780.00 HKD"},
        // A rate of 0 is skipped: the fallback's rate stands in, and says so.
        {"rate of zero", 200, R"({"amount":1,"base":"USD","date":"2026-03-06","rates":{"HKD":0,"EUR":0.9}})",
         "Offline Cached Rate · 2026-03-06", "778.00 HKD", true},
        {"lower-case base and codes", 200, R"({"amount":1,"base":"usd","date":"2026-03-07","rates":{"hkd":7.7}})",
         "Live · 2026-03-07", "770.00 HKD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cacheBefore = storedCache();
        const int requestsBefore = server.requestCount();
        server.setJson(c.body, c.status);
        QAbstractButton* refresh = tab->refreshButton();
        click(refresh);
        // Both halves are needed: the button is still enabled before the click arrives, and the
        // request is counted before its reply has been dealt with.
        ASSERT_TRUE(
            e2e::waitWithEvents([&] { return server.requestCount() == requestsBefore + 1 && refresh->isEnabled(); }));
        EXPECT_EQ(tab->shownNote(), c.note);
        EXPECT_EQ(tab->shownAmount(), c.amount);
        if (!c.taken) {
            EXPECT_EQ(storedCache(), cacheBefore) << "a failure changes nothing";
        }
    }

    // Two refreshes at once: one request.
    server.setReply({200, test::RateServer::sampleReply(), 400});
    const int requestsBefore = server.requestCount();
    click(tab->refreshButton());
    // The click arrives some time later. Without this wait the direct call below could start the
    // first request itself, and no overlap would be tested.
    ASSERT_TRUE(e2e::waitWithEvents([&] { return store.isRefreshingRates(); }));
    store.refreshFrankfurterRates();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return !store.isRefreshingRates(); }));
    EXPECT_EQ(server.requestCount(), requestsBefore + 1);
    // The last case left 770.00, so 780.00 shows that the sample reply was taken.
    EXPECT_EQ(tab->shownAmount(), QStringLiteral("780.00 HKD"));
}

TEST_F(UtilitiesOnDesktop, AColourPickedOffAWindowIsCopiedAsItsHexText)
{
    // An orange terminal with its text and cursor in the same orange.
    QProcess xterm;
    xterm.start(
        QStringLiteral("xterm"),
        {"-T", "qm-orange", "-bg", "#FF8000", "-fg", "#FF8000", "-cr", "#FF8000", "-geometry", "100x40+200+150"});
    // A started process need not have a window yet, so the pixel itself is polled below. The point
    // lies 320 pixels right of and 270 below the terminal's corner at (200, 150).
    ASSERT_TRUE(xterm.waitForStarted(test::patienceMs));
    const QPoint inside(520, 420);
    ASSERT_TRUE(e2e::waitWithEvents([&] { return screenPixel(inside) == QStringLiteral("#FF8000"); }));

    Program program(base);
    MicroUtilitiesModuleRuntime& studio = program.studio();
    studio.pickColor();
    // The click must wait for the grab, or it would go to the terminal instead of the sampler.
    ASSERT_TRUE(e2e::waitWithEvents([&] { return studio.colorSampler().isGrabbed(); }));
    screenshot("utilities-sampler");
    clickAt(inside);
    ASSERT_TRUE(e2e::waitWithEvents([&] { return program.store().sampledColor().has_value(); }));
    EXPECT_EQ(program.store().sampledColor()->hexString(), QStringLiteral("#FF8000"));
    EXPECT_FALSE(studio.colorSampler().isSampling());

    QString clipboard;
    // An X11 clipboard is served by the program that owns it, so the text is asked for again until
    // it matches; the variable outside the lambda keeps the last answer for the failure message.
    ASSERT_TRUE(e2e::waitWithEvents([&] {
        clipboard = e2e::runTool(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        return clipboard == QStringLiteral("#FF8000");
    })) << clipboard.toStdString();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return program.view() != nullptr; })) << "the studio opens on the colour tab";
    EXPECT_EQ(program.store().selectedTab(), UtilityStudioTab::eyedropper);
    screenshot("utilities-eyedropper");

    // Closes the terminal before the next test uses the desktop. If an ASSERT above returns early,
    // QProcess's destructor kills it instead.
    xterm.terminate();
    xterm.waitForFinished(5000);
}

TEST_F(UtilitiesOnDesktop, KeysTypedIntoTheStudioAnswerAtOnceAndReturnCopiesTheAnswer)
{
    Program program(base);
    xdotool({"key", "ctrl+alt+u"});
    ASSERT_TRUE(e2e::waitWithEvents([&] { return program.view() != nullptr; }));
    CalculatorTab* calculator = program.view()->calculatorTab();
    // The panel grabs the keyboard and hands the keys to its focus widget.
    ASSERT_TRUE(e2e::waitWithEvents([&] { return calculator->window()->focusWidget() == calculator->inputField(); }));
    // Typing starts only once the input field has the focus and the grab is held; otherwise the
    // first characters could be lost or go to another window.
    ASSERT_TRUE(
        e2e::waitWithEvents([&] { return program.coordinator->platform().panelWindowing->keyboardGrabWindow(); }));

    // 12 + 32 gives 44, expected before Return is pressed. The "--" ends xdotool's options, so the
    // text is taken as it stands.
    xdotool({"type", "--delay", "25", "--", "sqrt(144) + 2^5"});
    ASSERT_TRUE(e2e::waitWithEvents([&] { return calculator->shownAnswer() == QStringLiteral("44"); }))
        << calculator->shownAnswer().toStdString();
    screenshot("utilities-calculator");
    xdotool({"key", "Return"});
    ASSERT_TRUE(e2e::waitWithEvents([&] { return calculator->historyRowCount() == 1; }));
    QString clipboard;
    EXPECT_TRUE(e2e::waitWithEvents([&] {
        clipboard = e2e::runTool(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        return clipboard == QStringLiteral("44");
    })) << clipboard.toStdString();

    xdotool({"key", "Escape"});
    ASSERT_TRUE(e2e::waitWithEvents([&] { return !program.studio().panelController().isVisible(); }));
    EXPECT_TRUE(e2e::waitWithEvents([&] { return !program.studio().isClockRunning(); }))
        << "the clock stops with the studio";
}

TEST_F(UtilitiesOnDesktop, TheWorldClockReadsTheZoneDatabaseAndTicksOnlyWhileOpen)
{
    auto zone = [](const char* city, const char* identifier, int sortOrder) {
        WorldClockZone z;
        z.id = QUuid::createUuid();
        z.cityName = QString::fromUtf8(city);
        z.timeZoneIdentifier = QString::fromUtf8(identifier);
        z.sortOrder = sortOrder;
        z.updatedAt = QDateTime::currentDateTimeUtc();
        return z;
    };
    // Saved before the program starts, so that it finds the zones on disk; a false result means no
    // error. The list is deliberately out of step with sortOrder, and one identifier is not in the
    // zone database.
    ASSERT_FALSE(PortableStorage(base).saveWorldClockZones({
        zone("Mumbai", "Asia/Kolkata", 2),
        zone("Nowhere", "Mars/Olympus_Mons", 0),
        zone("Kathmandu", "Asia/Kathmandu", 1),
        zone("Tokyo", "Asia/Tokyo", 3),
    }));
    Program program(base);
    MicroUtilitiesModuleRuntime& studio = program.studio();
    EXPECT_FALSE(studio.isClockRunning());

    xdotool({"key", "ctrl+alt+u"}); // the module's hot key opens the last tab
    ASSERT_TRUE(e2e::waitWithEvents([&] { return program.view() != nullptr; }));
    click(program.view()->tabButton(UtilityStudioTab::worldClock));
    WorldClockTab* tab = program.view()->worldClockTab();
    ASSERT_TRUE(e2e::waitWithEvents([&] { return tab->isVisible(); }));
    screenshot("utilities-worldclock");

    struct Row {
        QString city;
        QString offset;
        QTimeZone zone;
    };
    // Rows follow sortOrder 0 to 3. Offsets are hours with at most one decimal: 5:45 is 5.75 and
    // shows as +5.8h, 5:30 as +5.5h, and nine whole hours as +9h. These three zones keep no summer
    // time, so the texts hold all year. The unknown zone falls back to local time, which is UTC in
    // this test program.
    const QList<Row> expected = {
        {"Nowhere", "Local", QTimeZone::utc()},
        {"Kathmandu", "+5.8h", QTimeZone("Asia/Kathmandu")},
        {"Mumbai", "+5.5h", QTimeZone("Asia/Kolkata")},
        {"Tokyo", "+9h", QTimeZone("Asia/Tokyo")},
    };
    // Its rows are made as the tab is laid out.
    ASSERT_TRUE(e2e::waitWithEvents([&] { return tab->rows().size() == expected.size(); }));
    // The wait above has matched the two sizes, so indexing expected by row stays in range.
    const QList<WorldClockRow*> rows = tab->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].city.toStdString());
        EXPECT_EQ(rows[i]->zone().cityName, expected[i].city);
        EXPECT_EQ(rows[i]->shownOffset(), expected[i].offset);
        // The store's time is used, and no events are handled inside the loop, so a second passing
        // on the system clock does not by itself upset the comparison.
        const QDateTime now = program.store().now();
        EXPECT_EQ(rows[i]->shownTime(), QLocale::c().toString(now.toTimeZone(expected[i].zone), "HH:mm:ss"));
        EXPECT_TRUE(rows[i]->shownDetail().endsWith(rows[i]->zone().timeZoneIdentifier));
    }

    const QString first = rows.first()->shownTime();
    // The text includes seconds, so three seconds leave room for more than one tick.
    EXPECT_TRUE(e2e::waitWithEvents([&] { return rows.first()->shownTime() != first; }, 3000)) << "the clock ticks";
    click(program.view()->closeButton());
    ASSERT_TRUE(e2e::waitWithEvents([&] { return !studio.isClockRunning(); }));
    EXPECT_FALSE(studio.panelController().isVisible());
}

} // namespace
