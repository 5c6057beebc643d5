#pragma once

// The whole program over every data file full (bench/FullStores.hpp), every module on and
// started, at rest: what the benches of the program over a whole store drive.

#include "app/App/AppCoordinator.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/DesktopBench.hpp"
#include "bench/FullStores.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "platform/fake/FakeFileDialogs.hpp"

#include <QString>

namespace qm::bench {

class FullDesk {
public:
    FullDesk()
    {
        desk_.coordinator().moduleRegistry().enableAll();
        desk_.coordinator().startEnabledModules();
        runEventsUntil([] { return false; }, 500);
    }

    AppCoordinator& coordinator() { return desk_.coordinator(); }
    template <typename Runtime> Runtime& runtime(ModuleID id) { return desk_.runtime<Runtime>(id); }
    FakeFileDialogs& dialogs() { return dynamic_cast<FakeFileDialogs&>(desk_.coordinator().fileDialogs()); }
    // A path for the bench's own files, beside the program's.
    QString path(const QString& name) const { return desk_.path(name); }

private:
    BenchCoordinator desk_{[](const QString& data) { (void)FullStores::fill(data); }};
};

} // namespace qm::bench
