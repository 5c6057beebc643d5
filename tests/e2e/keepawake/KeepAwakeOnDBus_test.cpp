// Keep awake against the desktop's services, played by python3-dbusmock: the freedesktop
// screen saver on the test desktop's session bus and logind on a private bus of this
// test standing in for the system bus. The whole shell runs (coordinator, delegate,
// X11 platform), so a wake is logind's PrepareForSleep(false) reaching the module.

#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/FolderMain.hpp"
#include "support/Patience.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"
#include "support/WaitUntil.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;

namespace {

const QString logindName = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString screenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

using test::waitUntil;

QString python()
{
    // The distribution's interpreter, which has python3-dbusmock.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// A bus of our own for the "system" bus, set before anything here connects to one.
class SystemBus final : public ::testing::Environment {
public:
    void SetUp() override
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(test::patienceMs));
        ASSERT_TRUE(waitUntil([&] { return daemon_.canReadLine(); })) << "dbus-daemon gave no address";
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", daemon_.readLine().trimmed());
    }
    void TearDown() override
    {
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }

private:
    QProcess daemon_;
};

const auto* const systemBusEnvironment = test::addFolderEnvironment(__FILE__, new SystemBus);

// One dbusmock process, ended by pid.
class Mock {
public:
    Mock(const QStringList& arguments, QDBusConnection bus, const QString& name) : bus_(std::move(bus)), name_(name)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(python(), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
        process_.waitForStarted(5000);
    }
    ~Mock() { stop(); }
    bool ready()
    {
        return waitUntil([&] { return bus_.interface()->isServiceRegistered(name_).value(); });
    }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        process_.waitForFinished(5000);
        waitUntil([&] { return !bus_.interface()->isServiceRegistered(name_).value(); });
    }

private:
    QDBusConnection bus_;
    QString name_;
    QProcess process_;
};

struct Inhibitor {
    QString what, who, why, mode;
};

class KeepAwakeOnDBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::systemBus().isConnected()) << "the private system bus";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test desktop's session bus";
        logind = std::make_unique<Mock>(QStringList{QStringLiteral("--system"), QStringLiteral("-l"), logindLog,
                                                    QStringLiteral("--template"), QStringLiteral("logind")},
                                        QDBusConnection::systemBus(), logindName);
        screenSaver =
            std::make_unique<Mock>(QStringList{QStringLiteral("--session"), QStringLiteral("-l"), screenSaverLog,
                                               screenSaverName, screenSaverPath, screenSaverName},
                                   QDBusConnection::sessionBus(), screenSaverName);
        ASSERT_TRUE(logind->ready());
        ASSERT_TRUE(screenSaver->ready());
        // A cookie of 0 is a real cookie: it must come back in UnInhibit.
        addScreenSaverMethod(QStringLiteral("Inhibit"), QStringLiteral("ss"), QStringLiteral("u"),
                             QStringLiteral("ret = 0"));
        addScreenSaverMethod(QStringLiteral("UnInhibit"), QStringLiteral("u"), QString(), QString());
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
        coordinator.reset();
    }

    // The shell with its delegate, and a keep-awake runtime on a clock the test moves.
    KeepAwakeModuleRuntime& launch(std::chrono::milliseconds tick)
    {
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(
            home.path(QStringLiteral("Quillmoor")),
            {.fileDialogs = std::make_unique<FakeFileDialogs>(), .systemLanguages = true, .onboarded = true}));
        KeepAwakeModuleRuntime::Options options;
        options.now = [this] { return now; };
        options.tickInterval = tick;
        auto made = std::make_unique<KeepAwakeModuleRuntime>(*coordinator, options);
        KeepAwakeModuleRuntime& runtime = *made;
        coordinator->registerRuntime(std::move(made));
        delegate = std::make_unique<QuillmoorAppDelegate>(*coordinator);
        delegate->applicationDidFinishLaunching();
        return runtime;
    }

    void addScreenSaverMethod(const QString& name, const QString& in, const QString& out, const QString& code)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(screenSaverName, screenSaverPath, mockInterface,
                                                           QStringLiteral("AddMethod"));
        call << screenSaverName << name << in << out << code;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    QList<Inhibitor> inhibitors() const
    {
        const QDBusMessage reply = QDBusConnection::systemBus().call(
            QDBusMessage::createMethodCall(logindName, logindPath, QStringLiteral("org.freedesktop.login1.Manager"),
                                           QStringLiteral("ListInhibitors")));
        QList<Inhibitor> found;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return found;
        const auto argument = reply.arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            Inhibitor inhibitor;
            uint uid = 0;
            uint pid = 0;
            argument.beginStructure();
            argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
            argument.endStructure();
            found << inhibitor;
        }
        argument.endArray();
        return found;
    }

    // A mock's calls as dbusmock logged them, without the time ("UnInhibit 0").
    static QStringList calls(const QString& log)
    {
        QFile file(log);
        QStringList found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int space = line.indexOf(' ');
            if (space > 0)
                found << QString::fromUtf8(line.mid(space + 1)).trimmed();
        }
        return found;
    }
    static int callsOf(const QString& log, const QString& method)
    {
        int count = 0;
        for (const QString& call : calls(log))
            if (call == method || call.startsWith(method + QLatin1Char(' ')))
                ++count;
        return count;
    }

    void announceWake()
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(logindName, logindPath, mockInterface, QStringLiteral("EmitSignal"));
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
             << QStringLiteral("b") << QVariant::fromValue(QVariantList{false});
        const QDBusMessage reply = QDBusConnection::systemBus().call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    std::optional<QString> toast() const { return coordinator->toastManager().currentMessage(); }

    test::TempDataHome home;
    QTemporaryDir logs;
    QString screenSaverLog = logs.filePath(QStringLiteral("screensaver.log"));
    QString logindLog = logs.filePath(QStringLiteral("logind.log"));
    std::unique_ptr<Mock> logind;
    std::unique_ptr<Mock> screenSaver;
    qint64 now = 1'700'000'000'000;
    std::unique_ptr<AppCoordinator> coordinator;
    std::unique_ptr<QuillmoorAppDelegate> delegate;
};

TEST_F(KeepAwakeOnDBus, FifteenMinutesHoldOneInhibitorOfEachAndOffReleasesBoth)
{
    KeepAwakeModuleRuntime& runtime = launch(std::chrono::seconds(1));
    runtime.activate(KeepAwakePreset::min15);
    ASSERT_TRUE(runtime.isActive());
    const QList<Inhibitor> held = inhibitors();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].what, "idle") << "never sleep: a suspend the user asks for still happens";
    EXPECT_EQ(held[0].who, "Quillmoor");
    EXPECT_EQ(held[0].why, "Quillmoor Keep Awake Active");
    EXPECT_EQ(held[0].mode, "block");
    EXPECT_TRUE(waitUntil([&] { return callsOf(screenSaverLog, QStringLiteral("Inhibit")) == 1; }));
    EXPECT_EQ(callsOf(logindLog, QStringLiteral("Inhibit")), 1);
    EXPECT_EQ(toast(), "Keep Awake · 15 Minutes");

    runtime.triggerPrimaryAction();
    EXPECT_FALSE(runtime.isActive());
    EXPECT_TRUE(waitUntil([&] { return inhibitors().isEmpty(); })) << "the descriptor is closed";
    EXPECT_TRUE(waitUntil([&] { return calls(screenSaverLog).contains(QStringLiteral("UnInhibit 0")); }))
        << calls(screenSaverLog).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(callsOf(screenSaverLog, QStringLiteral("Inhibit")), 1);
    EXPECT_EQ(callsOf(logindLog, QStringLiteral("Inhibit")), 1);
}

TEST_F(KeepAwakeOnDBus, TheEndOfTheCountdownEndsBothInhibitors)
{
    KeepAwakeModuleRuntime& runtime = launch(std::chrono::milliseconds(20));
    runtime.activate(KeepAwakePreset::min15);
    ASSERT_EQ(inhibitors().size(), 1);
    now += 900'000;
    ASSERT_TRUE(waitUntil([&] { return !runtime.isActive(); }));
    EXPECT_EQ(toast(), "Keep Awake timer completed");
    EXPECT_TRUE(waitUntil([&] { return inhibitors().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return callsOf(screenSaverLog, QStringLiteral("UnInhibit")) == 1; }));
}

TEST_F(KeepAwakeOnDBus, AWakeAfterTheEndTimeSwitchesItOff)
{
    // No tick in the test's time: only the wake can end it.
    KeepAwakeModuleRuntime& runtime = launch(std::chrono::hours(1));
    runtime.activate(KeepAwakePreset::min15);
    now += 1'000'000;
    QCoreApplication::processEvents();
    ASSERT_TRUE(runtime.isActive());
    announceWake();
    EXPECT_TRUE(waitUntil([&] { return !runtime.isActive(); })) << "PrepareForSleep(false) reached the module";
    EXPECT_EQ(toast(), "Keep Awake timer completed");
    EXPECT_TRUE(waitUntil([&] { return inhibitors().isEmpty(); }));
}

TEST_F(KeepAwakeOnDBus, WithoutTheServicesItSaysSoAndStaysOff)
{
    logind->stop();
    screenSaver->stop();
    KeepAwakeModuleRuntime& runtime = launch(std::chrono::seconds(1));
    runtime.activate(KeepAwakePreset::min15);
    EXPECT_FALSE(runtime.isActive());
    EXPECT_FALSE(runtime.controlCenterState()->isActive);
    ASSERT_TRUE(toast());
    EXPECT_TRUE(toast()->startsWith(QStringLiteral("Keep Awake could not start: "))) << toast()->toStdString();
    EXPECT_TRUE(coordinator->toastManager().isWarning());
}

TEST_F(KeepAwakeOnDBus, WithoutAScreenSaverServiceTheXServerKeepsTheScreenOn)
{
    screenSaver->stop();
    KeepAwakeModuleRuntime& runtime = launch(std::chrono::seconds(1));
    runtime.activate(KeepAwakePreset::min15);
    EXPECT_TRUE(runtime.isActive());
    EXPECT_TRUE(runtime.holdsDisplayAssertion()) << "the X server's screen saver, suspended";
    EXPECT_EQ(toast(), "Keep Awake · 15 Minutes") << "nothing to warn of";
    EXPECT_EQ(inhibitors().size(), 1);
}

} // namespace
