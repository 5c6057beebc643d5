#pragma once

#include "app/App/AppCoordinator.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qm::bench {

// The whole program over the in-memory desktop, its data and settings in a folder of its
// own: what the widget benches drive. Nothing is started; the bench starts what it times.
class BenchCoordinator {
public:
    // `seed` runs before the coordinator reads anything, with the data folder to fill.
    explicit BenchCoordinator(const std::function<void(const QString& dataFolder)>& seed = {})
        : base_(dir_.path())
    {
        start(seed);
    }
    // Over the folders another BenchCoordinator made and filled (another process of the
    // bench's, to time what a fresh start does): `base` is its `base()`.
    explicit BenchCoordinator(const QString& base) : base_(base) { start({}); }

    AppCoordinator& coordinator() { return *coordinator_; }
    template <typename Runtime>
    Runtime& runtime(ModuleID id)
    {
        return dynamic_cast<Runtime&>(coordinator_->runtime(id));
    }
    QString dataFolder() const { return base_ + QStringLiteral("/Quillmoor"); }
    // A path for the bench's own files, beside the program's.
    QString path(const QString& name) const { return base_ + u'/' + name; }
    // Where the data and the settings are.
    const QString& base() const { return base_; }

private:
    void start(const std::function<void(const QString& dataFolder)>& seed)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
        if (seed)
            seed(dataFolder());
        FakePlatform fake = makeFakePlatform();
        fake.screens->setScreens(
            {ScreenInfo{QStringLiteral("bench"), QRectF(0, 0, 1280, 800), QRectF(0, 30, 1280, 770)}});
        coordinator_ = std::make_unique<AppCoordinator>(test::programDependencies(
            dataFolder(), {.fileDialogs = std::make_unique<FakeFileDialogs>(), .platform = std::move(fake.services)}));
    }

    QTemporaryDir dir_;
    QString base_;
    std::unique_ptr<AppCoordinator> coordinator_;
};

// One fixture a process, made at first use; released while the application object still
// exists, as its windows must go first.
template <typename Fixture>
class Shared {
public:
    static Fixture& get()
    {
        if (!slot())
            slot() = std::make_unique<Fixture>();
        return *slot();
    }
    static void release() { slot().reset(); }

private:
    static std::unique_ptr<Fixture>& slot()
    {
        static std::unique_ptr<Fixture> fixture;
        return fixture;
    }
};

} // namespace qm::bench
