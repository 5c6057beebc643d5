#include "core/Storage/JsonReader.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/TempDataHome.hpp"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm;

namespace {

// Big enough that a write spans many system calls, so kills land inside one.
AppSettings bulkySettings(int variant)
{
    AppSettings s;
    s.clipboardExcludedApps.clear();
    for (int i = 0; i < 1500 + variant * 500; ++i)
        s.clipboardExcludedApps.append(QStringLiteral("org.example.app%1.variant%2").arg(i).arg(variant));
    return s;
}

[[noreturn]] void saveForever(const QString& base, int writeFd)
{
    PortableStorage storage(base);
    for (int n = 0;; ++n) {
        if (storage.saveAppSettings(bulkySettings(n % 3)))
            _exit(2);
        const char tick = 1;
        if (write(writeFd, &tick, 1) != 1)
            _exit(3);
    }
}

void spinFor(std::chrono::microseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) { }
}

} // namespace

// A process killed at any moment while saving leaves a file that reads back whole:
// the old content or the new, never a torn one.
TEST(CrashSafety, KilledWhileSavingLeavesAWholeFile)
{
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    const QString path = base + "/app_settings.json";
    {
        PortableStorage storage(base);
        ASSERT_FALSE(storage.saveAppSettings(bulkySettings(0)));
    }

    std::mt19937 random(20260131);
    std::uniform_int_distribution<int> savesBeforeKill(0, 2);
    std::uniform_int_distribution<int> extraMicros(0, 3000);
    for (int round = 0; round < 200; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            saveForever(base, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Wait for a random number of completed saves, then a random slice into the next one.
        for (int i = savesBeforeKill(random); i > 0; --i) {
            char tick;
            ASSERT_EQ(read(pipeFds[0], &tick, 1), 1) << "the saving child stopped";
        }
        spinFor(std::chrono::microseconds(extraMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself: " << WEXITSTATUS(status);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
        const auto document = json::parse(file.readAll());
        ASSERT_TRUE(document) << "torn file in round " << round;
        const AppSettings s = AppSettings::fromJson(*document);
        const auto apps = s.clipboardExcludedApps.size();
        ASSERT_TRUE(apps == 1500 || apps == 2000 || apps == 2500) << apps;
    }
    EXPECT_FALSE(QFileInfo::exists(path + ".corrupt"));
}
