#pragma once

// The screenshot module as the program runs it, in this process, on the test desktop: a
// coordinator on the real X11 services and fresh data folders, every module started. The
// save dialog is the in-memory one, answered by the test, unless the test brings its own.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"

#include "e2e/DesktopTools.hpp"
#include "e2e/WaitFor.hpp"

#include <QTest>
#include <functional>
#include <memory>

namespace qm::e2e {

struct ScreenshotDesktop {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    std::unique_ptr<AppCoordinator> coordinator;
    FakeFileDialogs* dialogs = nullptr; // the in-memory dialogs, when in use

    AppCoordinator& make(std::unique_ptr<FileDialogs> realDialogs = nullptr)
    {
        std::unique_ptr<FileDialogs> fileDialogs = std::move(realDialogs);
        if (!fileDialogs) {
            auto inMemory = std::make_unique<FakeFileDialogs>();
            dialogs = inMemory.get();
            fileDialogs = std::move(inMemory);
        }
        coordinator =
            std::make_unique<AppCoordinator>(test::programDependencies(base, {.fileDialogs = std::move(fileDialogs)}));
        coordinator->startEnabledModules();
        return *coordinator;
    }
    ~ScreenshotDesktop()
    {
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }

    ScreenshotModuleRuntime& runtime()
    {
        return static_cast<ScreenshotModuleRuntime&>(coordinator->runtime(ModuleID::screenshot));
    }
};

} // namespace qm::e2e
