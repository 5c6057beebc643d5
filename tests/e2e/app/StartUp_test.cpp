// What a start costs before the tray icon: the heavy libraries of single features (the
// network stack among them) wait for their first use, and a second start hands over to
// the running one before it opens anything of its own. Without an X11 display a start
// says so in one line and ends with status 1.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"
#include "support/RateServer.hpp"

#include <cstdio>

#include <sys/stat.h>

using namespace qm::e2e;

namespace {

QByteArray mapsOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

TEST(StartUp, HeavyLibrariesWaitForTheirFirstUse)
{
    QTemporaryDir dir;
    OtherClient x;
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
    // The icon is up before Qt is loaded; the start is over once the first run's window shows.
    ASSERT_TRUE(waitFor([&] { return program.windowNamed(x, "Welcome to Quillmoor").has_value(); }));
    const QByteArray maps = mapsOf(program.pid());
    ASSERT_TRUE(maps.contains("libQt6Core")) << "the program's own map was read";
    for (const char* library : {"libavcodec", "libavformat", "libavfilter", "libswscale", "libx264", "libtesseract",
                                "liblept", "libQt6Network", "libssl", "libcrypto", "libgio-2.0"})
        EXPECT_FALSE(maps.contains(library)) << library << " is mapped at start";
    EXPECT_EQ(program.terminate(), 0);
}

// A session that ends while the program is still starting (the icon is up before Qt
// is loaded) ends it cleanly, not by the signal's default.
TEST(StartUp, ASigtermAsSoonAsTheIconShowsEndsTheProgramCleanly)
{
    QTemporaryDir dir;
    OtherClient x;
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
    EXPECT_EQ(program.terminate(), 0);
}

QStringList threadNamesOf(qint64 pid)
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        names << QString::fromUtf8(readFile(tasks.filePath(task) + "/comm")).trimmed();
    return names;
}

// The threads Qt lends for drawing at start do not wait half a minute for more work.
TEST(StartUp, ThreadsLentForStartUpWorkEndSoonAfter)
{
    QTemporaryDir dir;
    OtherClient x;
    ASSERT_TRUE(dir.isValid());
    Program program(dir.path());
    ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
    ASSERT_TRUE(waitFor([&] { return program.windowNamed(x, "Welcome to Quillmoor").has_value(); }));
    QStringList names;
    EXPECT_TRUE(waitFor(
        [&] {
            names = threadNamesOf(program.pid());
            return !names.isEmpty() && !names.contains(QStringLiteral("Thread (pooled)"));
        },
        10000))
        << qPrintable(names.join(", "));
    EXPECT_EQ(program.terminate(), 0);
}

// Rates fetched at the start and shown by a conversion in the palette: the network stack
// does the fetch in a process of its own, so the program never maps it, also once the
// rates are in.
TEST(StartUp, FetchingRatesMapsNoNetworkLibraryIntoTheProgram)
{
    QTemporaryDir dir;
    OtherClient x;
    ASSERT_TRUE(dir.isValid());
    qm::test::RateServer server;
    server.setJson(qm::test::RateServer::sampleReply());
    Program program(dir.path(), {.environment = {QStringLiteral("QUILLMOOR_RATES_URL=") + server.address()},
                                 .captureErrors = false,
                                 .adjust = {}});
    ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
    std::optional<Window> welcome;
    ASSERT_TRUE(waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
    ASSERT_TRUE(closeWindow(x, *welcome));
    ASSERT_TRUE(xdotool({"key", "alt+space"}));
    ASSERT_TRUE(waitFor([&] { return program.viewableOfSize(x, QSize(620, 420)).has_value(); }));
    ASSERT_TRUE(xdotool({"type", "--delay", "5", "--", "100 usd to eur"}));

    const QString stored = dir.path() + "/data/Quillmoor/currency_cache.json";
    ASSERT_TRUE(waitFor([&] { return readFile(stored).contains("\"EUR\" : 0.9"); }, 15000)) << "the rates arrived";
    EXPECT_EQ(server.requestCount(), 1);
    const QByteArray maps = mapsOf(program.pid());
    for (const char* library : {"libQt6Network", "libssl", "libcrypto"})
        EXPECT_FALSE(maps.contains(library)) << library << " is mapped";
    EXPECT_EQ(program.terminate(), 0);
}

// The second starts find the running one's history replaced by a file that is no
// database: had they opened it, it would have been set aside under the running one.
TEST(StartUp, ASecondStartHandsOverBeforeItOpensTheDisplayOrTheHistory)
{
    QTemporaryDir dir;
    OtherClient x;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    Program first(home);
    // The icon is up before the program is: wait for its first window and its history's
    // write-ahead log, which is there once the history is open.
    ASSERT_TRUE(waitFor([&] { return first.windowNamed(x, "Welcome to Quillmoor").has_value(); }));
    const QString history = home + "/data/Quillmoor/clipboard.sqlite3";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(history + "-wal"); }));
    {
        QFile garbage(history + ".new");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, '\x5a'));
    }
    // Replaced, not rewritten: the running one keeps its own open file.
    ASSERT_EQ(std::rename(QFile::encodeName(history + ".new").constData(), QFile::encodeName(history).constData()), 0);

    const struct {
        const char* name;
        bool withDisplay;
    } starts[] = {{"on the desktop", true}, {"without a display", false}};
    for (const auto& start : starts) {
        Program second(home, {.environment = {}, .captureErrors = false, .adjust = [&](QProcessEnvironment& env) {
                               if (!start.withDisplay)
                                   env.remove(QStringLiteral("DISPLAY"));
                           }});
        ASSERT_TRUE(second.process().waitForFinished(qm::test::patienceMs))
            << start.name << ": the second start ends by itself";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit) << start.name;
        EXPECT_EQ(second.process().exitCode(), 0) << start.name;
        EXPECT_FALSE(QFileInfo::exists(history + ".corrupt")) << start.name << ": the running one's history was touched";
    }
    EXPECT_TRUE(waitFor([&] { return first.windowNamed(x, "Settings").has_value(); }))
        << "the running one opens its settings";
    EXPECT_EQ(first.terminate(), 0);
}

// A second start that cannot reach the running one (it listens in another runtime folder,
// this start's runtime folder cannot be used, its socket cannot be) does not end as if it
// had handed over: it says why in one line, in the system's language, and ends with status 1.
TEST(StartUp, ASecondStartThatCannotReachTheRunningOneSaysWhyAndEndsWithStatusOne)
{
    OtherClient x;
    const QString launcher = programPath();
    const QString program = QFileInfo(launcher).dir().filePath(QStringLiteral("quillmoor-app"));
    const QString longName = QString(100, u'r');
    struct Case {
        const char* name;
        QString firstRuntime;  // under the home; empty: the usual one
        QString secondRuntime; // under the home; empty: the first one's
        bool openToOthers;     // the second's runtime folder of ours is open to others
        QString language;
        QString said; // "%1" for the home
    };
    const std::vector<Case> cases = {
        {"another runtime folder", {}, QStringLiteral("/elsewhere"), false, QStringLiteral("C.UTF-8"),
         QStringLiteral("Quillmoor is already running, but this start cannot ask it to show itself: it listens in "
                        "another runtime folder than %1/elsewhere/quillmoor.")},
        {"a runtime folder open to others", {}, QStringLiteral("/open"), true, QStringLiteral("C.UTF-8"),
         QStringLiteral("Quillmoor is already running, but this start cannot ask it to show itself: "
                        "%1/open/quillmoor is open to other users.")},
        {"a socket name too long", QStringLiteral("/") + longName, {}, false, QStringLiteral("C.UTF-8"),
         QStringLiteral("Quillmoor is already running, but this start cannot ask it to show itself: %1/")
             + longName + QStringLiteral("/quillmoor/instance.socket cannot be used (File name too long).")},
        {"another runtime folder, in German", {}, QStringLiteral("/elsewhere"), false, QStringLiteral("de_DE.UTF-8"),
         QStringLiteral("Quillmoor läuft bereits, aber dieser Start kann es nicht bitten, sich zu zeigen: es wartet in "
                        "einem anderen Laufzeitordner als %1/elsewhere/quillmoor.")},
    };
    const auto speaking = [](const QString& language) {
        return [language](QProcessEnvironment& env) {
            env.insert(QStringLiteral("LANG"), language);
            for (const char* other : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
                env.remove(QString::fromLatin1(other));
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString home = dir.path();
        const auto runtime = [&home](const QString& folder, QProcessEnvironment& env) {
            if (folder.isEmpty())
                return;
            QDir().mkpath(home + folder);
            QFile::setPermissions(home + folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + folder);
        };
        Program first(home, {.environment = {}, .captureErrors = true, .adjust = [&](QProcessEnvironment& env) {
                                 runtime(c.firstRuntime, env);
                             }});
        ASSERT_TRUE(waitFor([&] { return first.windowNamed(x, "Welcome to Quillmoor").has_value(); }));
        if (c.openToOthers) {
            QDir().mkpath(home + c.secondRuntime + QStringLiteral("/quillmoor"));
            ::chmod(QFile::encodeName(home + c.secondRuntime + QStringLiteral("/quillmoor")).constData(), 0755);
        }
        for (const QString& started : {launcher, program}) {
            SCOPED_TRACE(QFileInfo(started).fileName().toStdString());
            QProcessEnvironment env = programEnvironment(home);
            runtime(c.firstRuntime, env);
            runtime(c.secondRuntime, env);
            speaking(c.language)(env);
            QProcess second;
            second.setProcessEnvironment(env);
            second.start(started, {});
            ASSERT_TRUE(second.waitForFinished(qm::test::patienceMs)) << "the second start ends by itself";
            EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(second.exitCode(), 1);
            EXPECT_EQ(QString::fromLocal8Bit(second.readAllStandardError()), c.said.arg(home) + u'\n');
        }
        EXPECT_FALSE(first.windowNamed(x, "Settings").has_value()) << "nothing reached the running one";
        EXPECT_EQ(first.terminate(), 0);
    }
}

// A pipe in the settings file's place is set aside, never opened: the start goes on to its
// first window and the program ends on SIGTERM.
TEST(StartUp, APipeInPlaceOfTheSettingsFileDoesNotHoldTheStartUp)
{
    QTemporaryDir dir;
    OtherClient x;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.path() + "/config/Quillmoor/Quillmoor.conf";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config/Quillmoor"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    Program program(dir.path());
    EXPECT_TRUE(waitFor([&] { return program.windowNamed(x, "Welcome to Quillmoor").has_value(); }, 15000))
        << "the start is held";
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_TRUE(QFileInfo(settings).isFile());
    EXPECT_FALSE(QFileInfo(settings + ".corrupt").isFile()) << "the pipe is what was set aside";
    EXPECT_TRUE(QFileInfo::exists(settings + ".corrupt"));
}

// Qt would abort (a core dump, status 134): the launcher and the program both say in one
// line what is missing and end with status 1.
TEST(StartUp, WithoutAnX11DisplayAStartSaysSoInOneLineAndEndsWithStatusOne)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool withDisplay;
        QString said;
    };
    const std::vector<Case> cases = {
        {"no DISPLAY", {}, false, QStringLiteral("Quillmoor needs an X11 display: DISPLAY is not set.")},
        {"a display with nothing behind it",
         {QStringLiteral("-display"), QStringLiteral(":4711")},
         true,
         QStringLiteral("Quillmoor needs an X11 display and cannot open :4711.")},
        {"a platform that is not X11",
         {QStringLiteral("-platform"), QStringLiteral("nosuch")},
         true,
         QStringLiteral("Quillmoor needs an X11 display; the platform nosuch is not X11.")},
    };
    const QString launcher = programPath();
    const QString program = QFileInfo(launcher).dir().filePath(QStringLiteral("quillmoor-app"));
    for (const QString& started : {launcher, program}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(qPrintable(QFileInfo(started).fileName() + QStringLiteral(": ") + QString::fromUtf8(c.name)));
            QTemporaryDir home;
            ASSERT_TRUE(home.isValid());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* folder : {"data", "config", "runtime"})
                QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
            env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
            QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
            env.remove(QStringLiteral("LANGUAGE"));
            env.remove(QStringLiteral("LC_ALL"));
            env.remove(QStringLiteral("LC_MESSAGES"));
            if (!c.withDisplay)
                env.remove(QStringLiteral("DISPLAY"));
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(started, c.arguments);
            ASSERT_TRUE(process.waitForFinished(qm::test::patienceMs)) << "still running";
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 1);
            EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), c.said + QLatin1Char('\n'));
        }
    }
}

} // namespace
