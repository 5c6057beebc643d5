/*
 * Checks launching applications from desktop entries, and the errors for entries, files and URLs
 * that cannot be opened. The fixture makes a temporary data folder the place where entries are
 * looked up, and install writes them there. Calls return an error or nothing, so a successful
 * launch is the false case.
 */
#include "platform/x11/X11Workspace.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

class ApplicationsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && scratch.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // Keeps the system's own entries out of the lookup, so a test finds only what it
        // installed.
        qputenv("XDG_DATA_DIRS", "/nonexistent");
        QDir().mkpath(data.path() + "/applications");
    }
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }
    // Writes the group header itself, so body holds only the key lines, each ending in a newline.
    void install(const QString& id, const QByteArray& body)
    {
        QFile file(data.path() + "/applications/" + id + ".desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\n" + body);
    }
    QTemporaryDir data;
    QTemporaryDir scratch;
};

} // namespace

TEST_F(ApplicationsFolder, LaunchesAnEntryDetachedWithItsArgumentsAsGiven)
{
    // The marker's name would split or expand in a shell; here it is one argument.
    const QString marker = scratch.path() + "/started $HOME; x";
    install("org.example.Touch",
            "Type=Application\nName=Touch\nExec=touch " + DesktopEntry::quoteExecArgument(marker).toUtf8() + "\n");
    X11Workspace workspace;
    EXPECT_EQ(workspace.applicationPath("org.example.Touch"), data.path() + "/applications/org.example.Touch.desktop");
    EXPECT_FALSE(workspace.launchApplication("org.example.Touch"));
    // The program runs detached, so there is no exit to wait for; the marker file is polled for up
    // to five seconds instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}

TEST_F(ApplicationsFolder, FailuresAreTypedAndNeverClaimALaunch)
{
    install("org.example.Link", "Type=Link\nName=Site\nURL=https://example.org\n");
    install("org.example.Broken", "Type=Application\nName=Broken\nExec=\"unterminated\n");
    install("org.example.Missing", "Type=Application\nName=Missing\nExec=/nonexistent/program\n");
    X11Workspace workspace;
    struct Case {
        const char* id;
        WorkspaceError::Kind kind;
    };
    // The kinds follow how far a launch gets. No entry is notFound; an entry that is a link, or
    // whose Exec has an unclosed quote, is notLaunchable; a well-formed Exec naming a program that
    // does not exist is launchFailed.
    const Case cases[] = {
        {"org.example.Nothing", WorkspaceError::Kind::notFound},
        {"org.example.Link", WorkspaceError::Kind::notLaunchable},
        {"org.example.Broken", WorkspaceError::Kind::notLaunchable},
        {"org.example.Missing", WorkspaceError::Kind::launchFailed},
    };
    for (const auto& c : cases) {
        const auto error = workspace.launchApplication(c.id);
        ASSERT_TRUE(error) << c.id;
        EXPECT_EQ(error->kind, c.kind) << c.id;
        EXPECT_FALSE(error->message.isEmpty());
    }
    const auto missingFile = workspace.openFile(scratch.path() + "/no-such-file.txt");
    ASSERT_TRUE(missingFile);
    EXPECT_EQ(missingFile->kind, WorkspaceError::Kind::notFound);
    // Only the presence of an error is checked here, not its kind.
    EXPECT_TRUE(workspace.openURL(QUrl("not a url")));
}
