/*
 * Holds what the snippet tests share: a snippet builder and a fixture around the coordinator
 * harness. SetUp only stores a callback, so a test can still change accessibility or snippets
 * before make() or started() builds the coordinator. make() leaves the runtime stopped, started()
 * also starts it, and runtime() needs one of them to have run.
 */
#pragma once

#include "app/Modules/Snippets/SnippetExpander.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "support/Patience.hpp"

#include <gtest/gtest.h>

namespace qm::test {

inline TextSnippet makeSnippet(const QString& title, const QString& trigger, const QString& expansion,
                               bool enabled = true)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.title = title;
    s.trigger = trigger;
    s.expansion = expansion;
    s.isEnabled = enabled;
    // A fixed time keeps the snippets independent of the clock.
    s.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return s;
}

// The coordinator on the fakes with Accessibility granted, one screen, and the snippet
// runtime at hand.
class SnippetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing this means the members are read when the callback runs, not here in SetUp.
        h.prepare = [this](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
            harness.probe->setAccessibility(PermissionStatus{accessibility, accessibility ? QString() : "no X11"});
            if (!snippets.isEmpty()) {
                (void)harness.seed.saveSnippets(snippets);
            }
        };
    }

    SnippetsModuleRuntime& make()
    {
        h.make();
        return runtime();
    }
    SnippetsModuleRuntime& runtime()
    {
        return static_cast<SnippetsModuleRuntime&>(h.coordinator->runtime(ModuleID::snippets));
    }
    SnippetsModuleRuntime& started()
    {
        SnippetsModuleRuntime& rt = make();
        rt.start();
        return rt;
    }
    // Waits for the running expansion (and its restore) to finish.
    bool expansionDone(int ms = patienceMs)
    {
        // Usable straight after typing, because a matched trigger makes isExpanding() true before
        // the typing call returns.
        return waitUntil([this] { return !runtime().isExpanding(); }, ms);
    }

    CoordinatorHarness h;
    bool accessibility = true;
    QList<TextSnippet> snippets; // the file's list before start; empty: the defaults
};

} // namespace qm::test
