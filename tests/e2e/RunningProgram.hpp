#pragma once

// The program's coordinator and delegate on the real desktop, as main() builds them, on a
// data folder the test chooses (one that outlives it lets a second one see what the
// first stored), or on dependencies the test has prepared. Onboarding is taken as done;
// `beforeLaunch` may change the coordinator before the program's launch runs (which
// modules are enabled, for instance).

#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/ProgramDependencies.hpp"

#include <functional>
#include <memory>

namespace qm::e2e {

struct RunningProgram {
    explicit RunningProgram(const QString& base, const std::function<void(AppCoordinator&)>& beforeLaunch = {})
        : RunningProgram(dependencies(base, true), beforeLaunch)
    {
    }
    // What the program is made of on `base`, for a test to change before it runs; with
    // `systemLanguages`, the languages come from the test desktop's environment.
    static AppCoordinator::Dependencies dependencies(const QString& base, bool systemLanguages = false)
    {
        return test::programDependencies(base, {.fileDialogs = std::make_unique<FakeFileDialogs>(),
                                                .systemLanguages = systemLanguages,
                                                .onboarded = true});
    }
    explicit RunningProgram(AppCoordinator::Dependencies dependencies,
                            const std::function<void(AppCoordinator&)>& beforeLaunch = {})
    {
        coordinator = std::make_unique<AppCoordinator>(std::move(dependencies));
        if (beforeLaunch)
            beforeLaunch(*coordinator);
        delegate = std::make_unique<QuillmoorAppDelegate>(*coordinator);
        delegate->applicationDidFinishLaunching();
    }
    ~RunningProgram() { delegate->applicationWillTerminate(); }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    std::unique_ptr<AppCoordinator> coordinator;
    std::unique_ptr<QuillmoorAppDelegate> delegate;
};

} // namespace qm::e2e
