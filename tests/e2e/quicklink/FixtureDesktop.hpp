#pragma once

// The quick-link and workspace modules as the program runs them, on the test desktop:
// XDG folders of fixture desktop entries (set once for the process, before GIO reads
// them), a handler that logs what it is asked to open, applications that map a window
// with a known WM_CLASS (one after a delay, one never), and a coordinator on the real
// X11 services with fresh data.

#include "app/App/AppCoordinator.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/ProgramDependencies.hpp"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <signal.h>

namespace qm::e2e {

// The folder of this process's fixtures; made by prepareFixtures().
QString fixtureRoot();
// Writes the entries, the handler and mimeapps.list, and points XDG at them.
void prepareFixtures(const QString& program);
// Every line the handler logged so far.
QStringList handlerLog();
// Ends every process started from a fixture entry (found by the fixture folder in its
// command line), by pid.
void endFixtureProcesses();

struct FixtureDesktop {
    QTemporaryDir data;
    PortableStorage seed{data.path()};
    std::unique_ptr<AppCoordinator> coordinator;

    AppCoordinator& make()
    {
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(data.path()));
        return *coordinator;
    }
    ~FixtureDesktop()
    {
        if (coordinator)
            coordinator->shutdownAllModules();
        endFixtureProcesses();
    }
};

} // namespace qm::e2e
