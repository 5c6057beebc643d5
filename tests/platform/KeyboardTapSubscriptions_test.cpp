/*
 * Checks how a keyboard tap serves several subscribers at once, using the fake tap to type and
 * move. subscribe() returns a handle that owns the subscription, and dropping the handle ends it.
 * The tap listens while at least one subscription is live and not refused, and the interest in
 * pointer motion follows from what the live subscribers asked for.
 */
#include "platform/fake/FakeKeyboardTap.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Makes handlers that write each press to the log as "name:text". The log is held by reference and
// must outlive the subscription; the name is copied.
KeyboardTap::Handlers keysInto(QStringList& log, const QString& name)
{
    KeyboardTap::Handlers handlers;
    handlers.key = [&log, name](const TapKeyEvent& event) {
        // Releases are skipped, so one typed letter leaves one entry per subscriber.
        if (event.pressed) {
            log << name + u':' + event.text().toString();
        }
    };
    return handlers;
}

} // namespace

TEST(KeyboardTapSubscriptions, ListeningFollowsTheSubscriptions)
{
    FakeKeyboardTap tap;
    QStringList log;
    EXPECT_FALSE(tap.isListening());
    auto first = tap.subscribe(keysInto(log, QStringLiteral("first")));
    auto second = tap.subscribe(keysInto(log, QStringLiteral("second")));
    EXPECT_TRUE(tap.isListening());
    // The second subscriber joins the tap that is already running instead of starting it again.
    EXPECT_EQ(tap.startCount(), 1);
    tap.type(QStringLiteral("a"));
    EXPECT_EQ(log, (QStringList{"first:a", "second:a"}));

    first.reset();
    EXPECT_TRUE(tap.isListening());
    second.reset();
    EXPECT_FALSE(tap.isListening());
    EXPECT_EQ(tap.subscriberCount(), 0);
}

TEST(KeyboardTapSubscriptions, AHandlerMayEndOrStartSubscriptionsWhileEventsAreDelivered)
{
    FakeKeyboardTap tap;
    QStringList log;
    // Declared after the tap and the log, so the handles are destroyed before what they depend on.
    std::unique_ptr<KeyboardTap::Subscription> self;
    std::unique_ptr<KeyboardTap::Subscription> later;
    KeyboardTap::Handlers once;
    once.key = [&](const TapKeyEvent& event) {
        if (!event.pressed) {
            return;
        }
        log << QStringLiteral("once");
        // The handler ends its own subscription while it is running and goes on to use its
        // captures, so the tap has to keep the handler alive until it returns.
        self.reset();
        later = tap.subscribe(keysInto(log, QStringLiteral("later")));
    };
    self = tap.subscribe(std::move(once));
    auto other = tap.subscribe(keysInto(log, QStringLiteral("other")));

    tap.type(QStringLiteral("x"));
    // "later" subscribed during this press and hears only the next one; "other" still gets its
    // turn although an earlier subscriber has just left.
    EXPECT_EQ(log, (QStringList{"once", "other:x"}));
    log.clear();
    tap.type(QStringLiteral("y"));
    EXPECT_EQ(log, (QStringList{"other:y", "later:y"}));
    EXPECT_EQ(tap.subscriberCount(), 2);
}

TEST(KeyboardTapSubscriptions, MotionGoesOnlyToSubscribersThatAskAndIsWantedOnlyThen)
{
    FakeKeyboardTap tap;
    int keysOnlyMotions = 0;
    int dragMotions = 0;
    KeyboardTap::Handlers keysOnly;
    keysOnly.key = [](const TapKeyEvent&) {};
    keysOnly.motion = [&](const TapPointerMotion&) { ++keysOnlyMotions; }; // no interest said
    auto a = tap.subscribe(std::move(keysOnly));
    EXPECT_EQ(tap.motionInterest(), KeyboardTap::MotionInterest::none);

    KeyboardTap::Handlers drags;
    drags.motion = [&](const TapPointerMotion& motion) {
        ++dragMotions;
        EXPECT_EQ(motion.buttons, 1u);
    };
    // A motion handler alone is not enough; this field is what makes the tap want motion and
    // deliver it.
    drags.motionInterest = KeyboardTap::MotionInterest::whileButtonHeld;
    auto b = tap.subscribe(std::move(drags));
    EXPECT_EQ(tap.motionInterest(), KeyboardTap::MotionInterest::whileButtonHeld);

    tap.move(QPointF(10, 10), 1);
    EXPECT_EQ(dragMotions, 1);
    EXPECT_EQ(keysOnlyMotions, 0);
    b.reset();
    EXPECT_EQ(tap.motionInterest(), KeyboardTap::MotionInterest::none);
}

TEST(KeyboardTapSubscriptions, ARefusedTapIsNotListeningAndTriesAgainOnANewSubscription)
{
    FakeKeyboardTap tap;
    tap.setRefused(true);
    QStringList log;
    auto s = tap.subscribe(keysInto(log, QStringLiteral("s")));
    EXPECT_FALSE(tap.isListening());
    // The refused subscription is ended first, so the next subscribe() starts the tap afresh.
    s.reset();
    tap.setRefused(false);
    s = tap.subscribe(keysInto(log, QStringLiteral("s")));
    EXPECT_TRUE(tap.isListening());
}
