// When the main thread counts as busy after a key press: only once it has not run for the
// whole limit since the first press after it last ran.

#include "platform/x11/UnansweredPress.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace qm {
namespace {

using namespace std::chrono_literals;

TEST(UnansweredPress, ExpiresOnlyAfterTheLimitWithoutTheMainThreadRunning)
{
    // A step: at `at` (ms from the start), a press, the main thread running, or a look
    // whether the press has expired, and what that look must find.
    enum class Step {
        press,
        run,
        look
    };
    struct Event {
        int at;
        Step step;
        bool expired = false;
    };
    struct Row {
        const char* name;
        std::vector<Event> events;
    };
    const Row rows[] = {
        {"a press the main thread never runs after", {{0, Step::press}, {1499, Step::look}, {1500, Step::look, true}}},
        {"a press it ran after", {{0, Step::press}, {5, Step::run}, {1500, Step::look}, {9000, Step::look}}},
        {"a press just before an earlier one's deadline, which it ran after",
         {{0, Step::press}, {5, Step::run}, {1490, Step::press}, {1500, Step::look}, {2989, Step::look},
          {2990, Step::look, true}}},
        {"a second press before it ran counts from the first",
         {{0, Step::press}, {700, Step::press}, {1500, Step::look, true}, {2200, Step::look}}},
        {"still not run past the limit, a new press counts anew",
         {{0, Step::press}, {1500, Step::look, true}, {2000, Step::press}, {3499, Step::look},
          {3500, Step::look, true}}},
        {"run after a press that expired, the next one has the whole limit",
         {{0, Step::press}, {1500, Step::look, true}, {1600, Step::run}, {2000, Step::press}, {3499, Step::look},
          {3500, Step::look, true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UnansweredPress unanswered(1500ms);
        const auto start = UnansweredPress::Clock::now();
        std::vector<std::function<void()>> questions;
        for (const Event& event : row.events) {
            const auto now = start + std::chrono::milliseconds(event.at);
            switch (event.step) {
            case Step::press:
                if (auto answer = unanswered.pressed(now))
                    questions.push_back(std::move(answer));
                break;
            case Step::run:
                for (const auto& answer : questions)
                    answer();
                questions.clear();
                break;
            case Step::look:
                EXPECT_EQ(unanswered.expired(now), event.expired) << "at " << event.at << " ms";
                break;
            }
        }
    }
}

} // namespace
} // namespace qm
