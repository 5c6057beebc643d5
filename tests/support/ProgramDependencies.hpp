#pragma once

// The parts the coordinator is built from, for the tests and benches that run the
// program in their own process.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace qm::test {

// What a test or bench has differently from the program that main() builds.
struct ProgramParts {
    std::unique_ptr<FileDialogs> fileDialogs = nullptr;      // none: Qt's own
    std::optional<PlatformServices> platform = std::nullopt; // none: the real X11 desktop
    bool systemLanguages = false;                            // the machine's languages rather than English
    bool onboarded = false;                                  // onboarding taken as done
};

// main()'s parts on the data folder `base`: the real desktop, Qt's file dialogs and the
// modules' own runtimes, but in English whatever the machine's languages, so that the
// texts a test reads do not depend on where it runs; `parts` says what differs.
inline AppCoordinator::Dependencies programDependencies(const QString& base, ProgramParts parts = {})
{
    AppCoordinator::Dependencies d;
    d.storage = std::make_unique<PortableStorage>(base);
    d.platform = parts.platform ? std::move(*parts.platform) : makeX11Platform();
    d.fileDialogs = parts.fileDialogs ? std::move(parts.fileDialogs) : std::make_unique<QtFileDialogs>();
    if (!parts.systemLanguages)
        d.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
    d.runtimeFactory = &makeModuleRuntime;
    if (parts.onboarded)
        d.platform.preferences->setValue(AppCoordinator::onboardingCompletedKey, true);
    return d;
}

} // namespace qm::test
