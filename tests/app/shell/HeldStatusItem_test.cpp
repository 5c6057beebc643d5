/*
 * Drives a HeldStatusItem over a real socket pair: the test writes text lines as the launcher
 * would, then checks the activated signals, the geometry and the switch to a QSystemTrayIcon once
 * the socket ends. The fixture gives each of its tests a new pair and item, while the last test
 * hands descriptors over through the environment variable. The item reacts from the event loop, so
 * checks that follow a write first run that loop through waitForEvents.
 */
#include "app/App/HeldStatusItem.hpp"
#include "platform/posix/HeldTrayIconMessage.hpp"

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace qm;

namespace {

// The launcher's side of the socket, the item holding the program's side.
class HeldStatusItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        holder = ends[0];
        // ends[1] now belongs to the item, which is why TearDown closes only holder.
        item = std::make_unique<HeldStatusItem>(ends[1]);
    }
    void TearDown() override
    {
        item.reset();
        // A test that closed holder itself sets it to -1; closing the same number twice could hit
        // a descriptor opened since.
        if (holder >= 0)
            ::close(holder);
    }
    void send(const std::string& text) { ASSERT_EQ(::write(holder, text.data(), text.size()), ssize_t(text.size())); }
    bool waitForEvents(const std::function<bool()>& done)
    {
        // At most 200 rounds of 5 ms, about a second; the final done() also counts a condition met
        // during the last wait.
        for (int i = 0; i < 200 && !done(); ++i)
            QTest::qWait(5);
        return done();
    }

    int holder = -1;
    std::unique_ptr<HeldStatusItem> item;
};

TEST_F(HeldStatusItemTest, PressesOfEitherButtonActivateItAndCarryWhereTheIconIs)
{
    QSignalSpy activated(item.get(), &StatusItem::activated);
    EXPECT_TRUE(item->geometry().isEmpty()) << "nothing known before the holder says";
    EXPECT_EQ(item->trayIcon(), nullptr);

    // Split across writes, with a malformed line and a middle click between them.
    send("enter 0 1200 770 22 22\npre");
    // Joined to the "pre" before it, this begins with "press 1", the one line here that activates.
    send("ss 1 1200 770 22 22\nrelease 1 1200 770 22 22\nbogus line\npress 2 1200 770 22 22\n");
    ASSERT_TRUE(waitForEvents([&] { return activated.size() == 1; }));
    EXPECT_EQ(item->geometry(), QRect(1200, 770, 22, 22));

    // A right press well after: activated again, from where the icon has moved to.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    send("press 3 1178 770 22 22\n");
    ASSERT_TRUE(waitForEvents([&] { return activated.size() == 2; }));
    EXPECT_EQ(item->geometry(), QRect(1178, 770, 22, 22));
    EXPECT_TRUE(item->isHeld());
}

TEST_F(HeldStatusItemTest, TheSecondPressOfADoubleClickIsNoNewClick)
{
    QSignalSpy activated(item.get(), &StatusItem::activated);
    send("press 1 0 0 22 22\nrelease 1 0 0 22 22\npress 1 0 0 22 22\nrelease 1 0 0 22 22\n");
    ASSERT_TRUE(waitForEvents([&] { return activated.size() >= 1; }));
    // The wait above ends at the first signal; this gives a wrong second one time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(activated.size(), 1);
}

TEST_F(HeldStatusItemTest, WhenTheHolderGoesQtsOwnIconTakesOverAndStillActivates)
{
    QSignalSpy activated(item.get(), &StatusItem::activated);
    ::close(holder);
    holder = -1;
    ASSERT_TRUE(waitForEvents([&] { return !item->isHeld(); })) << "the end of the socket went unseen";
    QSystemTrayIcon* icon = item->trayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(icon->toolTip(), "Quillmoor");
    // Three signals but two activations: Trigger and Context are passed on, MiddleClick is not.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(activated.size(), 2);
}

TEST(HeldStatusItemFromEnvironment, TakesOnlyAUnixStreamSocketAndClearsTheVariable)
{
    const char* variable = HeldTrayIconMessage::descriptorVariable;
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    int datagrams[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, datagrams), 0);
    const int file = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);

    // Where taken is set, value is ignored and the number of a new dup is used. The last row names
    // a real stream socket but for its trailing "x", so the whole text must be a number.
    const struct {
        std::string value;
        bool taken;
    } cases[] = {
        {"", true}, // a copy of the stream socket
        {std::to_string(datagrams[1]), false},
        {std::to_string(file), false},
        {"2", false},
        {"-1", false},
        {"99999", false},
        {"", false},
        {std::to_string(ends[1]) + "x", false},
    };
    for (const auto& c : cases) {
        // The socket taken is a fresh copy each time: the item closes what it takes.
        const int fresh = c.taken ? ::dup(ends[1]) : -1;
        const std::string value = c.taken ? std::to_string(fresh) : c.value;
        ASSERT_EQ(::setenv(variable, value.c_str(), 1), 0);
        auto item = HeldStatusItem::fromEnvironment();
        EXPECT_EQ(item != nullptr, c.taken) << '"' << value << '"';
        EXPECT_EQ(std::getenv(variable), nullptr) << "the variable stays for our children: " << value;
        if (item) {
            // dup leaves close-on-exec off, so a set flag can only come from fromEnvironment. The
            // item still holds the descriptor here.
            EXPECT_EQ(::fcntl(fresh, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "a child of ours would inherit the socket";
        }
    }
    EXPECT_EQ(HeldStatusItem::fromEnvironment(), nullptr) << "nothing without the variable";
    for (int fd : {ends[0], ends[1], datagrams[0], datagrams[1], file})
        ::close(fd);
}

} // namespace
